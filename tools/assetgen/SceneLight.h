#pragma once

#include "tools/assetgen/Image.h"

namespace assetgen {

// How a picture drawn into a level's scene takes the scene's light, the same for the objects to
// find and for the props round them, so that nothing in their style tells them apart: lit on
// the side that faces the lamp or the moon, in the light's colour and strength where it
// stands, and drawn a little towards the scene's colour. The findable objects are then held to
// the colour of their surroundings (`keepChroma`, by `ObjectPictures`).
class SceneLight {
public:
    // Lights `picture`, whose centre stands at (x, y) of the level's scene (design points, y
    // down).
    static void apply(Image& picture, int level, float x, float y);

    // The mean CIELAB chroma of a picture's pixels, weighted by their opacity.
    static double meanChroma(const Image& picture);
    // Keeps that share of every pixel's chroma, its lightness and hue unchanged.
    static void keepChroma(Image& picture, double share);
};

}  // namespace assetgen
