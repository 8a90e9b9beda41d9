#include "tools/leveldesign/StartView.h"

#include <algorithm>

#include "game/app/ScreenLayout.h"

namespace placement {
namespace {

using layout::play::kPictureHeight;
using layout::play::kPictureWidth;

// How far above the picture's bottom edge the screen's bottom edge lies, from the tallest
// design size (every shape up to 4:3 and narrower) to the lowest (every shape from 3:2 on).
constexpr float kLowestScreenEdge = (kPictureHeight - ScreenProfile::kMaxHeight) / 2;
constexpr float kHighestScreenEdge = (kPictureHeight - layout::kSafeHeight) / 2;

}  // namespace

PictureBox StartView::safeArea() {
    const float left = (kPictureWidth - layout::kSafeWidth) / 2;
    const float bottom = (kPictureHeight - layout::kSafeHeight) / 2;
    return {left, bottom, left + layout::kSafeWidth, bottom + layout::kSafeHeight};
}

const std::vector<PictureBox>& StartView::hudAreas() {
    static const std::vector<PictureBox> boxes = [] {
        std::vector<PictureBox> boxes;
        for (const layout::Area& area : layout::play::kHudAreas) {
            // HUD positions count from the screen's bottom centre, which is the picture's middle
            // column on every shape.
            const float x = kPictureWidth / 2 + area.centre.x;
            boxes.push_back(
                {x - area.width / 2, kLowestScreenEdge + area.centre.y - area.height / 2,
                 x + area.width / 2, kHighestScreenEdge + area.centre.y + area.height / 2});
        }
        return boxes;
    }();
    return boxes;
}

bool StartView::fair(float x, float y, float size) {
    const PictureBox safe = safeArea();
    if (x < safe.left || x + size > safe.right || y - size < safe.bottom || y > safe.top) {
        return false;
    }
    const float cx = x + size / 2, cy = y - size / 2;
    float underHud = 0;
    for (const PictureBox& hud : hudAreas()) {
        if (hud.contains(cx, cy)) {
            return false;
        }
        const float w = std::min(x + size, hud.right) - std::max(x, hud.left);
        const float h = std::min(y, hud.top) - std::max(y - size, hud.bottom);
        if (w > 0 && h > 0) {
            underHud += w * h;
        }
    }
    // Like the rows drawn after it, the HUD may hide at most a third of a findable object.
    return underHud * 3 <= size * size;
}

bool StartView::clearOfStrip(float x, float y, float size) {
    constexpr float kDip = 0.1f;  // of the square's side
    const PictureBox& strip = hudAreas().front();
    const bool overStrip = x < strip.right && x + size > strip.left;
    return fair(x, y, size) && !(overStrip && y - size < strip.top - kDip * size);
}

}  // namespace placement
