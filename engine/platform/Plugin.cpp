/*
 * Gives the fallback answers for methods called by name: the name is logged together with the
 * plug-in's own, and the yes-or-no form says false.
 */
#include "engine/platform/Plugin.h"

#include "engine/core/Log.h"

namespace engine {

bool Plugin::callBoolMethod(const std::string& method, const std::string&) {
    _logUnknownMethod(method);
    return false;
}

void Plugin::callMethod(const std::string& method, const std::string&) {
    _logUnknownMethod(method);
}

void Plugin::_logUnknownMethod(const std::string& method) const {
    log("Plugins: \"%s\" has no method \"%s\"", _name.c_str(), method.c_str());
}

}  // namespace engine
