#pragma once

#include <algorithm>

#include "tools/assetgen/Image.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {

class ShadedEmoji;

// How colourful a level's scene is round a thing, and how much of its colour the thing keeps:
// at most a little more than what surrounds it (the pixels between half and twice its diagonal
// from its centre, outside its box). The shaded pictures are far more colourful than the
// painted rooms; a thing that outshines its neighbours is found at a glance.
class SceneColour {
public:
    // Round a findable object or a decoration of the table, in the painted scene (props
    // included) at one pixel per point.
    static double paintedAround(const Image& scene, const Box& box);
    // Round a prop, before the scene that holds it is painted: the scene's plain surfaces in
    // its light, then the other props and the rows' pictures as they come.
    static double plannedAround(int level, const Box& box, ShadedEmoji& emoji);

    // The share of its chroma that a thing of mean chroma `chroma` keeps, at least `least`.
    static double keptShare(double gain, double around, double chroma, double least) {
        return chroma > 0 ? std::clamp(gain * around / chroma, least, 1.0) : 1;
    }
    // How much more colourful than its surroundings a findable object may be in that level: a
    // little more in the first levels, a little less in the last. The props are the scene's own
    // colour: only those that outshine it by far give some up.
    static double objectGain(int level) { return 1.2 - 0.025 * level; }
    // Never so little that a red apple turns grey and is no longer the apple of its thumbnail;
    // a little less in the later levels. The props keep at least half.
    static double leastObjectShare(int level) { return 0.5 - 0.01 * level; }
    static constexpr double kPropGain = 2.5, kLeastPropShare = 0.5;
};

}  // namespace assetgen
