#include "engine/platform/xdg/DesktopNativeUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/xdg/DesktopEntry.h"
#include "engine/platform/ProcessLauncher.h"

namespace engine {

bool DesktopNativeUtils::callBoolMethod(const std::string& method, const std::string& param) {
    if (method != "isInstalledApp")
        return Plugin::callBoolMethod(method, param);
    return DesktopEntry::find(param).has_value();
}

void DesktopNativeUtils::callMethod(const std::string& method, const std::string& param) {
    if (method != "startInstalledApp")
        return Plugin::callMethod(method, param);
    auto entry = DesktopEntry::find(param);
    if (!entry) {
        log("NativeUtils: no installed application \"%s\"", param.c_str());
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
