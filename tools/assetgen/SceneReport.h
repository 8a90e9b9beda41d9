#pragma once

#include <string>
#include <vector>

namespace assetgen {

class ShadedEmoji;

// How well a findable object hides in its scene, measured on the scene composed as the play
// draws it (the background, then every row's scene picture in drawing order) at 720p. For an
// object whose opaque pixels' box has the diagonal d, the ring is the pixels between d/2 and d
// from the box's centre (its own pixels left out); colours are compared in CIELAB.
struct ObjectMeasure {
    int level = 0;
    std::string name;
    double visibleShare = 0;  // its opaque pixels that the scene shows, of its whole picture's
    int nearby = 0;           // painted props and other rows centred within 1.5 d
    double contrast = 0;      // its visible pixels' mean colour to the ring's mean colour
    double spread = 0;        // the ring pixels' mean distance from the ring's mean colour
    double salience = 0;      // contrast / spread (spread at least 1)
    double detail = 0;        // share of the painted background's pixels within 1.5 d, not
                              // under its own, whose lightness differs by more than 12 from
                              // the pixel above or to the left
    double size = 0;          // the longer side of its opaque box, design points
};

class SceneReport {
public:
    // Every findable object of one level, in drawing order.
    static std::vector<ObjectMeasure> measureLevel(int level, ShadedEmoji& emoji);
    // One JSON object per findable object, a line each, into `path`; the per-level summary
    // goes to standard output. False when a level could not be measured or the file written.
    static bool write(const std::string& path, ShadedEmoji& emoji, unsigned threads);
    // The per-level summary table (medians, the least contrast, the tucked share).
    static std::string summary(const std::vector<ObjectMeasure>& measures);
};

}  // namespace assetgen
