#include "engine/platform/Plugins.h"

#include "engine/core/Log.h"

namespace engine {

Plugins* Plugins::getInstance() {
    static Plugins plugins;
    return &plugins;
}

Ptr<Plugin> Plugins::load(const std::string& name) {
    if (auto found = _loaded.find(name); found != _loaded.end())
        return found->second;
    const auto maker = _builtIn.find(name);
    Ptr<Plugin> plugin = maker != _builtIn.end() ? maker->second() : nullptr;
    if (!plugin) {
        // Said once in plain words: the game asks again for what it does without (the ads).
        if (_missingSaid.insert(name).second)
            logAt(LogLevel::INFO, "Plugins",
                  "no \"%s\" plug-in on this platform: going on without it", name.c_str());
        return nullptr;
    }
    _loaded[name] = plugin;
    return plugin;
}

void Plugins::registerBuiltIn(const std::string& name, Maker maker) {
    if (maker) {
        _builtIn[name] = std::move(maker);
    } else {
        // A plug-in this maker has already made stays loaded.
        _builtIn.erase(name);
    }
}

void Plugins::registerPlugin(const std::string& name, Ptr<Plugin> plugin) {
    if (plugin) {
        _loaded[name] = std::move(plugin);
    } else {
        _loaded.erase(name);
    }
}

void Plugins::unregisterPlugin(const std::string& name) {
    _loaded.erase(name);
}

}  // namespace engine
