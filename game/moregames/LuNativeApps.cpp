/*
 * Forwards two questions about other games to the "NativeUtils" plug-in, which is asked for again
 * at each call; without it a game counts as not installed and starting one does nothing.
 */
#include "game/moregames/LuNativeApps.h"

#include "engine/platform/Plugins.h"

namespace {

engine::Ptr<engine::Plugin> _nativeUtils() {
    engine::Ptr<engine::Plugin> plugin = engine::Plugins::getInstance()->load("NativeUtils");
    if (plugin)
        plugin->setDebugMode(true);
    return plugin;
}

}  // namespace

bool LuNativeApps::isInstalledApp(const std::string& bundleId) {
    engine::Ptr<engine::Plugin> plugin = _nativeUtils();
    return plugin && plugin->callBoolMethod("isInstalledApp", bundleId);
}

void LuNativeApps::startInstalledApp(const std::string& bundleId) {
    if (engine::Ptr<engine::Plugin> plugin = _nativeUtils())
        plugin->callMethod("startInstalledApp", bundleId);
}
