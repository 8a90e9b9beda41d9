#pragma once

#include <utility>
#include <vector>

#include "game/level/ObjectInfo.h"
#include "tools/leveldesign/Color.h"
#include "tools/leveldesign/ObjectArt.h"
#include "tools/leveldesign/Point.h"

namespace assetgen {

// What each level's picture shows: a room or an outdoor scene, and the places in it where
// objects can rest. The painter paints from it and the level placement places the objects on
// it, so an object always sits on something that is painted. Design points, y down.

enum class Wall { Stripes, Damask, Bricks, Tiles, Planks, Plaster };
enum class Floor { Planks, Checker, Stone };
enum class Furniture {
    Bookcase,
    Cabinet,
    Table,
    Fireplace,
    Armchair,
    Barrels,
    Arch,
    Clock,
    Curtains
};

// What the placement needs of a piece of furniture, as the painter paints it (heights above the
// floor line, half widths about the piece's centre): the tops that things stand on, the
// highest first, and the whole piece, which hanging things keep clear of.
struct FurnitureTop {
    float dx, height, halfWidth;
};
struct FurnitureOutline {
    float height, halfWidth;
    std::vector<FurnitureTop> tops;
};
FurnitureOutline outlineOf(Furniture kind);

struct Room {
    Wall wall;
    Color wallColor;
    Floor floor;
    Color floorColor;
    float floorY;                                        // where the wall meets the floor
    std::vector<std::pair<Furniture, float>> furniture;  // kind and centre x
    std::vector<float> windows = {};                     // centre x of each window
    struct Shelf {
        float y, halfWidth, centre;  // the board's top, and where it runs
    };
    std::vector<Shelf> shelves = {};  // long wall shelves, full of things
    Point lamp;                       // where the warm light comes from
    Color light;
    bool beams = false;  // slanted attic beams

    // A window's frame: its top edge and size; its sill lies under it.
    static constexpr float kWindowTop = 90, kWindowWidth = 200, kWindowHeight = 280;
};

enum class Land { Garden, Field, Graveyard, Street };

struct Outdoor {
    Land land;
    Color skyTop, skyHorizon, ground;
    float horizon;
    Point moon;
    bool moonDisc = true;  // false where a decoration of the level is the moon itself

    // The two trees at the sides: trunk x, base and height.
    struct Tree {
        float x, base, height;
    };
    static constexpr Tree kTrees[2] = {{120, 840, 620}, {1310, 860, 560}};
};

// How much darker the scene is painted towards its edges at (x, y), 0 to 1, before the
// strength of its vignette.
float edgeShade(float x, float y);
inline constexpr float kRoomVignette = 0.75f, kOutdoorVignette = 0.7f;

// The scene's light on a thing whose centre is at (x, y): the factor for each colour channel,
// so that things near the lamp or the moon are lit in its colour and those in the corners
// darker.
Color lightOn(int level, float x, float y);

// Where the scene's light comes from: the lamp of a room, the moon outdoors.
Point lightSource(int level);

// The colour the scene's plain surfaces have at (x, y) in its light, before anything stands
// there: the wall or the floor, the sky or the ground.
Color surfaceOn(int level, float x, float y);

// The tree whose trunk stands nearest to x, which grows the branches there.
const Outdoor::Tree& nearestTree(float x);

bool isOutdoor(int level);
Room roomFor(int level);
Outdoor outdoorFor(int level);

// How an object rests on a support.
enum class SupportType {
    Ground,   // the floor or the ground: the picture's foot anywhere in the area
    Ledge,    // a painted top (table, mantel, shelf, sill, cabinet): the foot on its line
    Bracket,  // the wall, where the painter adds a small shelf under the object's foot
    Branch,   // beside a tree, where the painter grows a branch under the object's foot
    Hook,     // the wall (or a fence, a house), where the painter adds a nail above the object
    Air,      // the sky, or the air under a room's ceiling: the picture's centre in the area
};

// An area of the picture for one support type: for Ground, Ledge, Bracket and Branch it bounds
// the foot (the middle of the picture's bottom edge; a ledge has top == bottom), for Hook and
// Air the centre.
struct Support {
    SupportType type;
    float left, right, top, bottom;
};

// Where the things of a kind of place may rest, best first.
std::vector<SupportType> supportTypesFor(Place place);

// A rectangle of the picture.
struct Box {
    float left, right, top, bottom;
};

// The supports a level offers, and the painted things that hanging or bracketed pictures must
// not cover (windows, furniture).
std::vector<Support> supportsFor(int level);
std::vector<Box> obstaclesFor(int level);

// The support a picture of `size` points at (left, top) rests on, for an object of the given
// kind, or nothing when it rests on none of its kind's supports.
const Support* restingSupport(const std::vector<Support>& supports, Place place, float left,
                              float top, float size);

// A level's table rows that have object art, as the scene paints them: each picture's size and
// top-left corner (picture coordinates, y down) and the support it rests on, if any.
struct PlacedRow {
    const ObjectInfo* row;
    const ObjectArt* art;
    float size, left, top;
    const Support* support;  // one of the level's `supports`, or nothing
};
struct PlacedRows {
    std::vector<Support> supports;
    std::vector<PlacedRow> rows;  // in the table's order
};
PlacedRows placedRowsFor(int level);

// The picture's foot or centre as its support type measures it.
Point anchorOf(SupportType type, float left, float top, float size);

// How far the picture's painted foot sits above the square's bottom edge (its margin).
float footInset(float size);

}  // namespace assetgen
