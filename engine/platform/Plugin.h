#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

// A named plug-in of the platform shell, reached through Plugins. Methods are called by name
// with one text parameter; a plug-in answers the names it knows. Main thread.
class Plugin : public Ref {
public:
    const std::string& getName() const { return _name; }

    virtual void setDebugMode(bool on) { _debugMode = on; }
    bool isDebugMode() const { return _debugMode; }

    // A yes-or-no question about `param`. A method the plug-in lacks answers false, with a log
    // line.
    virtual bool callBoolMethod(const std::string& method, const std::string& param);
    // A request without an answer. A method the plug-in lacks is logged and ignored.
    virtual void callMethod(const std::string& method, const std::string& param);

protected:
    explicit Plugin(std::string name) : _name(std::move(name)) {}
    void _logUnknownMethod(const std::string& method) const;

private:
    std::string _name;
    bool _debugMode = false;
};

}  // namespace engine
