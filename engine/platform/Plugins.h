#pragma once

#include "engine/core/Ref.h"
#include "engine/platform/Plugin.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {

// The plug-in facility: loads the platform shell's plug-ins by name. A plug-in is made on its
// first load and kept, so every load of a name reaches the same object. The facility knows no
// platform: each shell registers the makers of its built-in plug-ins at start-up (the desktop's
// is "NativeUtils"). Main thread.
class Plugins {
public:
    using Maker = std::function<Ptr<Plugin>()>;

    static Plugins* getInstance();

    Ptr<Plugin> load(const std::string& name);  // null, with a log line, for an unknown name

    // The platform's own plug-in of `name`, made on its first load; an empty maker forgets it.
    void registerBuiltIn(const std::string& name, Maker maker);

    // Puts `plugin` in the place of `name` (tests register doubles this way); unregistering
    // drops it, and the next load makes the built-in one again, if there is one.
    void registerPlugin(const std::string& name, Ptr<Plugin> plugin);
    void unregisterPlugin(const std::string& name);

    // The Java virtual machine (a JavaVM*; JNI headers differ in its struct's name) that
    // platform plug-ins call into, handed over by the native hook.
    void setJavaVM(void* vm) { _javaVM = vm; }
    void* getJavaVM() const { return _javaVM; }

private:
    std::map<std::string, Maker> _builtIn;
    std::map<std::string, Ptr<Plugin>> _loaded;
    std::set<std::string> _missingSaid;  // names asked for that the platform lacks
    void* _javaVM = nullptr;
};

}  // namespace engine
