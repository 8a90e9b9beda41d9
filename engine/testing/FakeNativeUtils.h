#pragma once

#include "engine/platform/Plugin.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

// "NativeUtils" for tests: answers "isInstalledApp" from a set of packages the test chooses and
// records every "startInstalledApp" instead of starting anything.
class FakeNativeUtils : public Plugin {
public:
    FakeNativeUtils() : Plugin("NativeUtils") {}

    void setInstalled(std::set<std::string> packages) { _installed = std::move(packages); }
    const std::vector<std::string>& getStarted() const { return _started; }

    bool callBoolMethod(const std::string& method, const std::string& param) override;
    void callMethod(const std::string& method, const std::string& param) override;

private:
    std::set<std::string> _installed;
    std::vector<std::string> _started;
};

}  // namespace engine
