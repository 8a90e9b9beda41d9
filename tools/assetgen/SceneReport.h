#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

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
    // Its visible pixels' mean CIELAB chroma over that of the pixels between d/2 and 2d from
    // its centre, its own left out: above 1 it is more colourful than what surrounds it.
    double chromaRatio = 0;
    double coveredByFindable = 0;  // share of its opaque pixels that another findable row covers
    // Its thumbnail's silhouette (what the silhouette mode shows): the intersection over union
    // with the ellipse of the same second moments, and the share it fills of its box along its
    // principal axes. A plain disc or rectangle is near 1 on one of them and says nothing.
    double ellipseCover = 0;
    double rectCover = 0;
    // Its whole scene picture's colour beside its thumbnail's (their pixels more than half
    // opaque): the mean CIELAB chroma of the one over the other's, and the degrees between the
    // hues of their mean colours (0 where the thumbnail's mean colour is nearly grey and has no
    // hue to keep). It is the thing of its thumbnail when it keeps its hue and most of its colour.
    double colourKept = 0;
    double hueTurn = 0;
    // Props of a colour like its own (their mean CIELAB colours at most 30 apart) and of another
    // look-alike class, centred within two of its diagonals: the lures that keep the eye from
    // finding it by its colour alone.
    int lures = 0;
    // How far its scene picture is turned from upright, degrees.
    double turn = 0;
    // Whether it hangs from a nail on a wall, and then the hung props (other pictures, a shelf,
    // a tool on its nail) centred within two of its diagonals: its company on the wall, so that
    // it never hangs alone on a bare stretch (0 for what does not hang).
    bool hung = false;
    int wallCompany = 0;
    // The tallest standing prop centred within 1.5 of its diagonals over the shortest (0 with
    // fewer than two): near 1, what it stands among is of one height.
    double companyHeights = 0;
};

// What makes a whole scene look stamped: the same prop picture over and over, or things in a
// row like goods on a shop shelf.
struct SceneMeasure {
    int level = 0;
    // The props and the decorations: the most times one picture (its emoji or drawn shape)
    // appears, and the nearest two of one picture, centre to centre, in diagonals, at least a
    // findable object's (0 when no picture repeats).
    int propRepeats = 0;
    std::string mostRepeated;
    double closestRepeat = 0;
    std::string closestPicture;
    // The most things drawn (props, decorations and objects) evenly spaced on one line, and
    // their pictures and centres in order.
    int longestRow = 0;
    std::string row;
    // The share of the standing props drawn lying or leaning: a pile of upright things reads
    // as an even heap.
    double turnedProps = 0;
};

// The colour of one picture's pixels more than half opaque: their mean chroma, and their mean
// colour's a and b.
struct PictureColour {
    double chroma = 0, a = 0, b = 0;
    static PictureColour of(const Image& picture);
};

// The silhouette measures of one picture: its pixels more than half opaque.
struct SilhouetteCover {
    double ellipse = 0, rect = 0;
    static SilhouetteCover of(const Image& picture);
};

class SceneReport {
public:
    // Every findable object of one level, in drawing order.
    static std::vector<ObjectMeasure> measureLevel(int level, ShadedEmoji& emoji);
    static SceneMeasure measureScene(int level, ShadedEmoji& emoji);
    // One JSON object per findable object, a line each, into `path`; the per-level summary
    // goes to standard output. False when a level could not be measured or the file written.
    static bool write(const std::string& path, ShadedEmoji& emoji, unsigned threads);
    // The scene measures follow, one line per level, keyed "scene" (its level) in place of
    // "level" and "name".
    // The per-level summary table (medians, the least contrast, the tucked share, the chroma
    // ratio, the prop repeats and the longest row).
    static std::string summary(const std::vector<ObjectMeasure>& measures,
                               const std::vector<SceneMeasure>& scenes = {});
};

}  // namespace assetgen
