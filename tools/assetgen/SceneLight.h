#pragma once

#include "tools/assetgen/Image.h"

namespace assetgen {

// How a picture drawn into a level's scene takes the scene's light, the same for the objects to
// find and for the props round them, so that nothing in their style tells them apart: lit on
// the side that faces the lamp or the moon, darkened a little towards the scene's corners and
// warmed or cooled by the light's colour where it stands, but keeping its own hue, so that a red
// thing stays red and matches its thumbnail. The findable objects are then held to the colour
// of their surroundings (`scaleChroma`, by `ObjectPictures`).
class SceneLight {
public:
    // Lights `picture`, whose centre stands at (x, y) of the level's scene (design points, y
    // down). A picture that will be drawn turned by `turn` radians (clockwise on the screen) is
    // shaded for the way it will lie, so that its lit side still faces the light.
    static void apply(Image& picture, int level, float x, float y, double turn = 0);

    // The mean CIELAB chroma of a picture's pixels, weighted by their opacity.
    static double meanChroma(const Image& picture);
    // Scales every pixel's chroma by `factor` (less or more than 1), its lightness and hue
    // unchanged.
    static void scaleChroma(Image& picture, double factor);
};

}  // namespace assetgen
