#pragma once

#include <algorithm>

#include "tools/assetgen/Image.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {

// How colourful a level's scene is round a findable object, and how much of its colour the
// object keeps: at most a little more than what surrounds it (the pixels between half and twice
// its diagonal from its centre, outside its box), and always most of it. The props round it keep
// their full colours, so that it is one colourful thing among others, and still the thing of its
// thumbnail.
class SceneColour {
public:
    // The painted scene, before the props and the objects go on it, is muted beside the shaded
    // pictures: its colours are raised (the greyer the scene, the more), so that the things on
    // it are not the only colour.
    static void enrichBackdrop(Image& scene);
    // Round a findable object, in the painted scene (props included) at one pixel per point.
    static double paintedAround(const Image& scene, const Box& box);

    // The share of its chroma that a thing of mean chroma `chroma` keeps, at least `least`.
    static double keptShare(double gain, double around, double chroma, double least) {
        return chroma > 0 ? std::clamp(gain * around / chroma, least, 1.0) : 1;
    }
    // How much more colourful than its surroundings a findable object may be in that level: a
    // little more in the first levels, a little less in the last.
    static double objectGain(int level) { return 1.17 - 0.025 * level; }
    // Never so little that a red bow turns brown and is no longer the bow of its thumbnail.
    static double leastObjectShare(int level) { return 0.72 - 0.005 * level; }
};

}  // namespace assetgen
