#pragma once

#include <string>

namespace assetgen {

// The loading screen's pictures: "logo.png", "loadingbar-bg.png" and "loadingbar.png" (the bar
// fills the background's inner groove when both are centred on the same point).
class LoadingScreen {
public:
    static constexpr float kLogoWidth = 660, kLogoHeight = 240;
    static constexpr float kBarWidth = 620, kBarHeight = 44;
    static constexpr float kFillWidth = 600, kFillHeight = 26;
    static bool write(const std::string& folder, double scale);
};

}  // namespace assetgen
