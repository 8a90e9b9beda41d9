/*
 * Intercepts one query and one command by method name; every other name goes on to Plugin, so the
 * base class still decides those calls.
 */
#include "engine/testing/FakeNativeUtils.h"

namespace engine {

bool FakeNativeUtils::callBoolMethod(const std::string& method, const std::string& param) {
    if (method != "isInstalledApp")
        return Plugin::callBoolMethod(method, param);
    return _installed.count(param) > 0;
}

void FakeNativeUtils::callMethod(const std::string& method, const std::string& param) {
    if (method != "startInstalledApp")
        return Plugin::callMethod(method, param);
    _started.push_back(param);
}

}  // namespace engine
