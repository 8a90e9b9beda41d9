/*
 * Each override handles the one method name it knows and leaves the rest to Plugin, which logs
 * them.
 */
#include "engine/platform/web/WebNativeUtils.h"

#include "engine/core/Log.h"

namespace engine {

bool WebNativeUtils::callBoolMethod(const std::string& method, const std::string& param) {
    if (method != "isInstalledApp")
        return Plugin::callBoolMethod(method, param);
    // The method is known, so this false comes without a log line.
    return false;
}

void WebNativeUtils::callMethod(const std::string& method, const std::string& param) {
    if (method != "startInstalledApp")
        return Plugin::callMethod(method, param);
    log("NativeUtils: a web page cannot start the application \"%s\"", param.c_str());
}

}  // namespace engine
