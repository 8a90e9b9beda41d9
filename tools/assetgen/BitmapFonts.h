#pragma once

#include <string>

namespace assetgen {

// The clock's and the hint counter's bitmap fonts ("fonts/time.fnt", "fonts/hint.fnt" with
// their page pictures) in the common text .fnt format. Each holds what its label prints: the
// clock "03:00" and the penalty "-5", the counter a digit.
class BitmapFonts {
public:
    // Writes both fonts under folder + "/fonts/" at `scale` pixels per point.
    static bool write(const std::string& folder, double scale);
};

}  // namespace assetgen
