#pragma once

#include <string>

// The platform shell's "NativeUtils" plug-in, asked about the maker's other games by their
// package name. A plug-in that cannot answer counts a game as not installed. Main thread.
class LuNativeApps {
public:
    static bool isInstalledApp(const std::string& bundleId);
    static void startInstalledApp(const std::string& bundleId);
};
