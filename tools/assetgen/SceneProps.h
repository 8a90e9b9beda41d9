#pragma once

#include <string>
#include <vector>

#include "game/level/ObjectInfo.h"
#include "tools/assetgen/Image.h"
#include "tools/leveldesign/Color.h"

namespace assetgen {

class ShadedEmoji;

// The things painted into a level's scene around its objects: shaded emoji chosen from the
// scene's own themed list, standing on what the scene paints (shelves, tables, sills, the floor
// at the wall's foot, the ground along the fence), densest where clutter gathers. A few stand
// in front of a findable object's foot or side, so that the object reads as tucked behind
// them: the object's scene picture is cut where such a prop covers it.
struct Prop {
    std::string emoji;
    float left, top;      // the picture's top-left corner, whole design points (y down)
    float width, height;  // the picture's size, design points
    bool front = false;   // stands in front of a findable object, which is cut behind it
    bool hung = false;    // hangs from a nail: on a room's or a house's wall, a fence, a railing
    bool grows = false;   // a leaf on a tree's branch
};

class SceneProps {
public:
    // The level's props in painting order (the front props last), the same on every run.
    static const std::vector<Prop>& forLevel(int level, ShadedEmoji& emoji);

    // The prop's picture at `scale` pixels per point, lit and tinted by the scene's light where
    // it stands.
    static Image picture(int level, const Prop& prop, double scale, ShadedEmoji& emoji);

    // Makes a picture of a thing at (x, y) of the level's scene take the scene's light and
    // palette, the same for the objects and the props, so that they look of one kind; `muted`
    // draws its colours that far towards grey. The findable objects are a little more muted
    // than the props round them, so that the clutter, not the answer, catches the eye; more so
    // from level to level, the first being the gentlest.
    static constexpr float kPropMuted = 0.0f;
    static float objectMuted(int level) { return 0.15f + 0.02f * level; }
    static void light(Image& picture, int level, float x, float y, float muted);
};

}  // namespace assetgen
