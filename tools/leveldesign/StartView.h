#pragma once

#include <vector>

namespace placement {

// A rectangle of a level picture in its own design units: x from the left edge, y up from the
// bottom edge (as the level tables count).
struct PictureBox {
    float left, bottom, right, top;

    bool contains(float x, float y) const {
        return x >= left && x <= right && y >= bottom && y <= top;
    }
};

// What the play screen shows of a level picture before any zoom, whatever the screen's shape.
// The picture is centred on the screen at scale 1 and cannot move, so what lies outside the
// screen then is never seen at all.
class StartView {
public:
    // The part of the picture that every supported screen shape shows.
    static PictureBox safeArea();
    // The HUD's areas over the picture, each swept over every screen shape: the HUD stands on
    // the screen's bottom edge, which lies higher up the picture on wider screens.
    static const std::vector<PictureBox>& hudAreas();

    // A findable object's whole square (top-left corner x, y, side size) lies in the safe area,
    // its centre under none of the HUD's areas and at most a third of it under them together.
    static bool fair(float x, float y, float size);
    // A fair square that also stands clear of the strip: at most its foot's margin and a sliver
    // dip under the strip's top edge, since a thing cut by the strip reads as hidden by the
    // screen rather than by the scene.
    static bool clearOfStrip(float x, float y, float size);
};

}  // namespace placement
