#pragma once

#include <string>

namespace assetgen {

// The desktop program's icon: "icon/hollowseek.png", a magnifying glass over a night scene,
// kSize pixels square (the freedesktop icon themes' 256 size).
class AppIcon {
public:
    static constexpr int kSize = 256;
    static bool write(const std::string& root);
};

}  // namespace assetgen
