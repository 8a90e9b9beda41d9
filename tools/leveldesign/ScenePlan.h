#pragma once

#include <optional>
#include <string_view>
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
// The large set pieces a scene is built round, indoors and out.
enum class Furniture {
    Bookcase,
    Cabinet,
    Table,
    Fireplace,
    Armchair,
    Barrels,
    Arch,
    Clock,
    Curtains,
    Counter,     // a kitchen counter with drawers and a rail of hanging pans over it
    LongTable,   // a long table under a cloth, laid
    Sofa,        // a three-seat sofa
    Desk,        // a writing desk with a drawer half open
    GlobeStand,  // a globe on a turned stand
    Telescope,   // a brass telescope on a tripod
    Trunk,       // a travelling trunk with its lid shut
    WineRack,    // a free-standing rack of bottles with a board on top
    Stair,       // steps coming down from the left, each a ledge
    Crates,      // stacked crates
    Dresser,     // a low chest of drawers with a mirror over it
    CoatRack,    // a stand with pegs that things hang on
    Stall,       // a market stall: a counter under a striped awning
    Cart,        // a hand cart with its bed to stand things on
    Doorstep,    // a front door with two steps
    Bench,       // a park bench
    HayBales,    // a stack of three bales
    Shed,        // a garden shed, open, with a shelf and a peg rail
    Crypt,       // a small stone tomb with a slab on top
    Wheelbarrow
};

// What the placement needs of a piece of furniture, as the painter paints it at scale 1
// (heights above the piece's base, half widths about its centre): the tops that things stand
// on, the highest first; the rails of pegs things hang from (the height of the pegs); and the
// whole piece, which hanging things keep clear of.
struct FurnitureTop {
    float dx, height, halfWidth;
};
struct FurnitureOutline {
    float height, halfWidth;
    std::vector<FurnitureTop> tops;
    std::vector<FurnitureTop> pegs = {};
    bool shelves = false;  // its tops are shelf boards against the wall
};
FurnitureOutline outlineOf(Furniture kind);

// One set piece where a scene stands it: its centre x, its base (0: on the room's floor line),
// and its scale (smaller further back).
struct SetPiece {
    Furniture kind;
    float x;
    float base = 0;
    float scale = 1;
};

struct Room {
    Wall wall;
    Color wallColor;
    Floor floor;
    Color floorColor;
    float floorY;                     // where the wall meets the floor
    std::vector<SetPiece> furniture;  // painted in order, the ones further back first
    std::vector<float> windows = {};  // centre x of each window
    struct Shelf {
        float y, halfWidth, centre;  // the board's top, and where it runs
    };
    std::vector<Shelf> shelves = {};  // long wall shelves, full of things
    Point lamp;                       // where the warm light comes from
    Color light;
    bool beams = false;             // slanted attic beams
    bool wallHooks = false;         // nails anywhere on the bare wall (a wall of pictures)
    bool bunting = false;           // strings of pennants across the room under the ceiling
    std::optional<Point> rug = {};  // the centre of an oval rug on the floor, if any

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

    // The trees: trunk x, base and height.
    struct Tree {
        float x, base, height;
    };
    std::vector<Tree> trees = {};
    std::vector<SetPiece> pieces = {};  // each on its own base, the ones further back first
    std::vector<float> houses = {};     // the left edge of each house along the horizon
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

// The tree of the level's scene whose trunk stands nearest to x, which grows the branches
// there.
const Outdoor::Tree& nearestTree(int level, float x);

// The props a scene is furnished with, each with its real size in design points where it
// stands at the front of the scene (smaller further back): small things for the tops, large
// ones for the floor or the ground, and hung ones for the pegs and nails.
struct PropKind {
    const char* emoji;
    float size;
};
struct PropTheme {
    std::vector<PropKind> small = {}, large = {}, hung = {};
};

// One place as its maker composes it: the room or the outdoor scene with its set pieces, the
// props that furnish it, and where it puts things whose usual place it lacks (a feather in the
// inkwell on the desk rather than in the air).
struct SceneDesign {
    std::optional<Room> room = {};
    std::optional<Outdoor> outdoor = {};
    PropTheme props = {};
    std::vector<std::pair<std::string_view, Place>> places = {};
    // The set piece a thing stands or hangs on, where only one of the scene's makes sense (the
    // stone head on the cellar stair, the toilet roll on the shed's shelf).
    std::vector<std::pair<std::string_view, Furniture>> setOn = {};
};
const SceneDesign& sceneDesign(int level);

bool isOutdoor(int level);
Room roomFor(int level);
Outdoor outdoorFor(int level);

// Where a level's scene puts a thing: its own kind of place, unless the scene moves it.
Place placeIn(int level, const ObjectArt& art);

// The set piece of the level's scene a thing must rest on, if the scene names one.
std::optional<Furniture> pieceIn(int level, const ObjectArt& art);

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
    bool shelf = false;  // a shelf board on the wall (which may carry only a share of the objects)
    bool peg = false;    // the pegs of a set piece, which things hang from in front of it
    std::optional<Furniture> piece = {};  // the set piece whose top or pegs these are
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
// kind (on the given set piece, if any), or nothing when it rests on none of its kind's supports.
const Support* restingSupport(const std::vector<Support>& supports, Place place, float left,
                              float top, float size, std::optional<Furniture> piece = {});

// A level's table rows that have object art, as the scene paints them: each picture's size and
// top-left corner (picture coordinates, y down) and the support it rests on, if any.
struct PlacedRow {
    const ObjectInfo* row;
    const ObjectArt* art;
    float size, left, top;
    const Support* support;  // one of the level's `supports`, or nothing
    Place place;             // where the scene puts it (placeIn)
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

// What holds a placed row up: its support's kind, or, for a row that rests on none of its kind's
// supports, a shelf or a nail of its own indoors, the field outdoors, the air for the sky.
SupportType holdOf(int level, const PlacedRow& p);
// Where the nail a picture of `size` points at (left, top) hangs from sits: in its square's top
// margin, so that the cord down to the picture is the picture's own and goes with it.
Point nailOf(float left, float top, float size);

}  // namespace assetgen
