/*
 * Scans a picture's alpha for the box around its visible pixels and returns that box's centre,
 * shifted by the placement, with its diagonal.
 */
#include "tools/assetgen/OpaqueThing.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

std::optional<SceneThing> opaqueThing(std::string name, const Image& picture, double left,
                                      double top) {
    // Starts inside out, so the first hit sets all four edges. Right and bottom are exclusive: a
    // lone pixel at (3, 5) centres on (3.5, 5.5).
    int x0 = picture.width(), y0 = picture.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.data()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >= 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x1 < 0) {
        return std::nullopt;
    }
    return SceneThing{std::move(name), left + (x0 + x1) / 2.0, top + (y0 + y1) / 2.0,
                      std::hypot(x1 - x0, y1 - y0)};
}

}  // namespace assetgen
