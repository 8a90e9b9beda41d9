#include "engine/platform/Plugins.h"

#include "engine/core/Log.h"
#include "engine/platform/xdg/DesktopNativeUtils.h"

namespace engine {

namespace {
Ptr<Plugin> _makeBuiltIn(const std::string& name) {
    if (name == "NativeUtils")
        return makeRef<DesktopNativeUtils>();
    return nullptr;
}
}  // namespace

Plugins* Plugins::getInstance() {
    static Plugins plugins;
    return &plugins;
}

Ptr<Plugin> Plugins::load(const std::string& name) {
    if (auto found = _loaded.find(name); found != _loaded.end())
        return found->second;
    Ptr<Plugin> plugin = _makeBuiltIn(name);
    if (!plugin) {
        log("Plugins: no plug-in named \"%s\"", name.c_str());
        return nullptr;
    }
    _loaded[name] = plugin;
    return plugin;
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
