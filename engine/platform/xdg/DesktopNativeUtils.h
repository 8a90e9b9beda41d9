#pragma once

#include "engine/platform/Plugin.h"

namespace engine {

// "NativeUtils" on the desktop. A package name is an application id: "isInstalledApp" answers
// whether its entry exists in the XDG application folders, and "startInstalledApp" starts the
// entry's command directly, without a shell.
class DesktopNativeUtils : public Plugin {
public:
    DesktopNativeUtils() : Plugin("NativeUtils") {}

    bool callBoolMethod(const std::string& method, const std::string& param) override;
    void callMethod(const std::string& method, const std::string& param) override;
};

}  // namespace engine
