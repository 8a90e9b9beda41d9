#pragma once

#include "engine/platform/Plugin.h"

namespace engine {

// "NativeUtils" in a web page, which can neither see nor start the device's applications: every
// game counts as not installed (so the game opens its store page instead), and a request to
// start one is logged and ignored.
class WebNativeUtils : public Plugin {
public:
    WebNativeUtils() : Plugin("NativeUtils") {}

    bool callBoolMethod(const std::string& method, const std::string& param) override;
    void callMethod(const std::string& method, const std::string& param) override;
};

}  // namespace engine
