#pragma once

#include <string>
#include <vector>

#include "game/level/ObjectInfo.h"
#include "tools/assetgen/Image.h"
#include "tools/leveldesign/Color.h"
#include "tools/leveldesign/ObjectArt.h"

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
    // Lying or leaning: turned by this many radians clockwise on the screen, its box the turned
    // picture's, drawn from an upright picture of the upright size (points).
    float turn = 0;
    float uprightWidth = 0, uprightHeight = 0;
};

class SceneProps {
public:
    // The level's props in painting order (the front props last), the same on every run.
    static const std::vector<Prop>& forLevel(int level, ShadedEmoji& emoji);

    // The prop's picture at `scale` pixels per point as the scene paints it: in the scene's
    // light where it stands (`SceneLight`), as the objects, and in its own full colours, so that
    // the things round an object are as colourful as it is.
    static Image picture(int level, const Prop& prop, double scale, ShadedEmoji& emoji);

    // A findable object's own colour: the mean of its picture's opaque pixels, or its drawn
    // shape's colour.
    static Color colourOf(const ObjectArt& art, ShadedEmoji& emoji);
};

}  // namespace assetgen
