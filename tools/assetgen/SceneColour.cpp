#include "tools/assetgen/SceneColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/assetgen/Lab.h"
#include "tools/assetgen/SceneLight.h"

namespace assetgen {
namespace {

// The mean chroma a painted scene is raised towards, and how much it is raised at least and at
// most: a scene's own colours stay its own, only stronger.
constexpr double kBackdropChroma = 28, kLeastRaise = 1.5, kMostRaise = 2.0;

// The mean of `at(x, y)` over the cells of side `cell` whose centres lie between half and twice
// the box's diagonal from its centre, outside the box, within a field of columns x rows.
template <typename At>
double _ringMean(const Box& box, double cell, int columns, int rows, At at) {
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const double d = std::hypot(box.right - box.left, box.bottom - box.top);
    double sum = 0;
    long count = 0;
    for (int row = std::max(0, static_cast<int>((cy - 2 * d) / cell));
         row < std::min(rows, static_cast<int>((cy + 2 * d) / cell) + 1); ++row) {
        const double y = (row + 0.5) * cell;
        for (int column = std::max(0, static_cast<int>((cx - 2 * d) / cell));
             column < std::min(columns, static_cast<int>((cx + 2 * d) / cell) + 1); ++column) {
            const double x = (column + 0.5) * cell;
            const double r = std::hypot(x - cx, y - cy);
            if (r < d / 2 || r > 2 * d ||
                (x >= box.left && x < box.right && y >= box.top && y < box.bottom)) {
                continue;
            }
            sum += at(column, row);
            ++count;
        }
    }
    return count ? sum / count : 0;
}

}  // namespace

void SceneColour::enrichBackdrop(Image& scene) {
    const double chroma = SceneLight::meanChroma(scene);
    if (chroma <= 0) {
        return;
    }
    const double raise = std::clamp(kBackdropChroma / chroma, kLeastRaise, kMostRaise);
    // Each pixel drawn away from its grey, less where a channel would leave its range: clipped,
    // a deep blue sky would turn cyan.
    std::uint8_t* p = scene.data();
    for (size_t i = 0, n = static_cast<size_t>(scene.width()) * scene.height(); i < n;
         ++i, p += 4) {
        const double grey = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        double factor = raise;
        for (int c = 0; c < 3; ++c) {
            const double away = p[c] - grey;
            if (away > 0) {
                factor = std::min(factor, (255 - grey) / away);
            } else if (away < 0) {
                factor = std::min(factor, grey / -away);
            }
        }
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<std::uint8_t>(std::clamp(grey + (p[c] - grey) * factor, 0.0, 255.0) +
                                             0.5);
        }
    }
}

double SceneColour::paintedAround(const Image& scene, const Box& box) {
    return _ringMean(box, 1, scene.width(), scene.height(), [&](int x, int y) {
        return Lab::of(scene.data() + (static_cast<size_t>(y) * scene.width() + x) * 4).chroma();
    });
}

}  // namespace assetgen
