#pragma once

#include <string>

#include "tools/assetgen/TextPainter.h"

namespace assetgen {

// The Eurofurence faces used in pictures, one set per thread.
class Fonts {
public:
    static constexpr const char* kFolder = "/usr/share/fonts/truetype/eurofurence/";
    static std::string regularPath() { return std::string(kFolder) + "eurof55.ttf"; }
    static std::string boldPath() { return std::string(kFolder) + "eurof75.ttf"; }

    // Null only when the font files are missing (reported once per thread).
    static const TextPainter* bold();
    static const TextPainter* regular();
};

}  // namespace assetgen
