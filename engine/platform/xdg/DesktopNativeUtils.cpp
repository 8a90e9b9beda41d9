#include "engine/platform/xdg/DesktopNativeUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/xdg/DesktopEntry.h"

#include <optional>

namespace engine {

namespace {

// The installed game of that id. Applications that are not games count as not installed: the
// id comes from a catalog downloaded from a server, and may name any application.
std::optional<DesktopEntry> _findGame(const std::string& id) {
    auto entry = DesktopEntry::find(id);
    if (entry && !entry->hasCategory("Game")) {
        log("NativeUtils: %s is not a game (its Categories do not list Game); counted as not "
            "installed",
            entry->getPath().c_str());
        return std::nullopt;
    }
    return entry;
}

}  // namespace

bool DesktopNativeUtils::callBoolMethod(const std::string& method, const std::string& param) {
    if (method != "isInstalledApp")
        return Plugin::callBoolMethod(method, param);
    return _findGame(param).has_value();
}

void DesktopNativeUtils::callMethod(const std::string& method, const std::string& param) {
    if (method != "startInstalledApp")
        return Plugin::callMethod(method, param);
    auto entry = _findGame(param);
    if (!entry) {
        log("NativeUtils: no installed game \"%s\"", param.c_str());
        return;
    }
    auto command = entry->getCommand();
    if (command.empty()) {
        log("NativeUtils: %s has no usable Exec line", entry->getPath().c_str());
        return;
    }
    if (isDebugMode())
        log("NativeUtils: starting %s from %s", command[0].c_str(), entry->getPath().c_str());
    ProcessLauncher::launch(command);
}

}  // namespace engine
