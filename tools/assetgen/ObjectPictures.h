#pragma once

#include <string>

#include "game/level/ObjectInfo.h"
#include "tools/assetgen/Image.h"
#include "tools/leveldesign/ObjectArt.h"

namespace assetgen {

class ShadedEmoji;

// The pictures of the level objects: the scene picture (a square of the object's size in that
// level, slightly tilted, standing on the square's bottom edge unless it hangs or flies, lit by
// the scene's light where the table places it, with a soft shadow) and the thumbnail for the
// strip of objects to find (upright, at most kThumbnailSize points, clean edges for the black
// silhouette).
class ObjectPictures {
public:
    static constexpr float kThumbnailSize = 80;

    // The art for a display name; names missing from the table get a plain grey box, reported.
    static ObjectArt artFor(const std::string& name);
    // What the row's picture is made from, to tell repeats: its emoji, or its drawn shape.
    static std::string pictureName(const std::string& name);
    // The scene picture as the play draws it: cut where a prop of the scene stands in front.
    static Image scenePicture(int level, const ObjectInfo& row, double scale, ShadedEmoji& emoji);
    // The same picture whole, before any cut.
    static Image wholePicture(int level, const ObjectInfo& row, double scale, ShadedEmoji& emoji);
    // The whole picture before it is made to sit in its surroundings (no more colourful than
    // they, a findable object not camouflaged): the same pixels' coverage, which is all the
    // painter needs to put things in front of it.
    static Image footprint(int level, const ObjectInfo& row, double scale, ShadedEmoji& emoji);
    // How far the row's scene picture is turned from upright, in radians, clockwise on the
    // screen.
    static double turn(int level, const ObjectInfo& row);
    // The share of its square's inner box that the row's picture is drawn at in the level's
    // scene: less than all for the larger things.
    static double drawnShare(int level, const ObjectInfo& row);
    static Image thumbnail(const ObjectArt& art, double scale, ShadedEmoji& emoji);
    // Writes every row's two pictures for one level under folder + "/object/<level>/".
    static bool writeLevel(const std::string& folder, int level, double scale, ShadedEmoji& emoji);

private:
    // What the whole picture does to the footprint: the share of its colour it keeps, and for a
    // findable object how much it is lightened (> 0) or darkened.
    struct Look {
        double chroma = 1;
        float shade = 0;
    };
    static Look _look(int level, const ObjectInfo& row, ShadedEmoji& emoji);
    static Look _findLook(int level, const ObjectInfo& row, ShadedEmoji& emoji);
};

}  // namespace assetgen
