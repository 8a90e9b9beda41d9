#include "engine/platform/xdg/DesktopNativeUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/xdg/DesktopEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

// The installed game of that id and its command. Applications that are not games count as not
// installed: the id comes from a catalog downloaded from a server, and may name any application.
// So does a game that could not be started, so that its row never offers a Play that does
// nothing.
std::optional<std::vector<std::string>> _findGame(const std::string& id) {
    auto entry = DesktopEntry::find(id);
    if (!entry)
        return std::nullopt;
    if (!entry->hasCategory("Game")) {
        log("NativeUtils: %s is not a game (its Categories do not list Game); counted as not "
            "installed",
            entry->getPath().c_str());
        return std::nullopt;
    }
    auto command = entry->getCommand();
    if (command.empty()) {
        log("NativeUtils: %s has no usable Exec line; counted as not installed",
            entry->getPath().c_str());
        return std::nullopt;
    }
    return command;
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
    auto command = _findGame(param);
    if (!command) {
        log("NativeUtils: no installed game \"%s\"", param.c_str());
        return;
    }
    if (isDebugMode())
        log("NativeUtils: starting %s for %s", (*command)[0].c_str(), param.c_str());
    ProcessLauncher::launch(*command);
}

}  // namespace engine
