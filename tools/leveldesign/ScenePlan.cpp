/*
 * Turns a level's scene design into the geometry and light by which its objects are placed and
 * painted. The designs sit in one static list, built on first use; a level number picks a room or
 * an outdoor scene, which is laid out as support areas and obstacle boxes. Placement runs one way
 * from there: a table row gets its art, size, place and perhaps a required set piece, and its
 * anchor point is then tested against the supports until one holds it. Layouts are rebuilt on each
 * call, so a pointer to a support belongs to the list it was found in.
 */
#include "tools/leveldesign/ScenePlan.h"

#include <algorithm>
#include <cmath>

#include "game/level/LevelTables.h"
#include "tools/leveldesign/scenes/Scenes.h"

namespace assetgen {
namespace {

constexpr float W = 1420;
// Also the pivot that turns the level tables' y, counted up from the bottom, into y down.
constexpr float H = 900;

Support _ledge(float left, float right, float y) {
    return {SupportType::Ledge, left, right, y, y};
}

Support _area(SupportType type, float left, float right, float top, float bottom) {
    return {type, left, right, top, bottom};
}

// The order of supports matters: among areas of one type, the first that fits a picture wins.
struct Plan {
    std::vector<Support> supports;
    std::vector<Box> obstacles;
};

// The painted tops and pegs of one set piece where it stands, the tops a little narrower than
// the boards so that a thing's foot stays on them, and the part of the picture it hides.
void _addPiece(const SetPiece& piece, float floorY, Plan& plan) {
    const FurnitureOutline outline = outlineOf(piece.kind);
    // A base of 0 means the default line the caller passes. The scale works about the base and the
    // centre x, so a smaller piece still stands on its line.
    const float base = piece.base > 0 ? piece.base : floorY, k = piece.scale, cx = piece.x;
    for (const FurnitureTop& top : outline.tops) {
        // The inset of 5 is taken after scaling. A Table at x 500 on base 600 at scale 1 gives a
        // ledge from 295 to 705 at y 470.
        Support ledge = _ledge(cx + (top.dx - top.halfWidth) * k + 5,
                               cx + (top.dx + top.halfWidth) * k - 5, base - top.height * k);
        ledge.shelf = outline.shelves;
        ledge.piece = piece.kind;
        plan.supports.push_back(ledge);
    }
    for (const FurnitureTop& peg : outline.pegs) {
        // A hung thing's centre lies a little under its peg, by how big it is.
        const float y = base - peg.height * k;
        // The band bounds the centre of the hung picture, not its top edge, so it starts 24 below
        // the peg and is 20 deep.
        Support hook = _area(SupportType::Hook, cx + (peg.dx - peg.halfWidth) * k,
                             cx + (peg.dx + peg.halfWidth) * k, y + 24, y + 44);
        hook.peg = true;
        hook.piece = piece.kind;
        plan.supports.push_back(hook);
    }
    // The box spans the whole outline, which may rise above the highest top: an Armchair is 260
    // high but offers its top at 130.
    plan.obstacles.push_back(
        {cx - outline.halfWidth * k, cx + outline.halfWidth * k, base - outline.height * k, base});
}

Plan _planRoom(const Room& r) {
    Plan plan;
    const float f = r.floorY;
    // The ground starts 25 below the wall line, so a foot there is clearly on the floor and not on
    // the skirting edge.
    plan.supports.push_back(_area(SupportType::Ground, 30, W - 30, f + 25, H - 10));
    for (const SetPiece& piece : r.furniture) {
        _addPiece(piece, f, plan);
    }
    for (float cx : r.windows) {
        const float half = Room::kWindowWidth / 2;
        // The sill is the bottom edge of the window: with the present sizes a ledge at y 370,
        // running 125 to either side of the centre. The obstacle box reaches 18 past the frame on
        // each side.
        plan.supports.push_back(
            _ledge(cx - half - 25, cx + half + 25, Room::kWindowTop + Room::kWindowHeight));
        plan.obstacles.push_back({cx - half - 18, cx + half + 18, Room::kWindowTop - 18,
                                  Room::kWindowTop + Room::kWindowHeight + 18});
    }
    for (const Room::Shelf& shelf : r.shelves) {
        Support board =
            _ledge(shelf.centre - shelf.halfWidth + 5, shelf.centre + shelf.halfWidth - 5, shelf.y);
        board.shelf = true;
        plan.supports.push_back(board);
    }
    // Nails on the bare wall, where the room is one with pictures; and the air under the
    // ceiling.
    if (r.wallHooks) {
        // Comes after the pegs of the furniture, so a picture that fits both a peg and the bare
        // wall is held by the peg.
        plan.supports.push_back(_area(SupportType::Hook, 60, W - 60, 90, f - 210));
    }
    plan.supports.push_back(_area(SupportType::Air, 80, W - 80, 80, 250));
    return plan;
}

Plan _planOutdoor(const Outdoor& o) {
    Plan plan;
    plan.supports.push_back(_area(SupportType::Ground, 30, W - 30, o.horizon + 110, H - 10));
    // What flies stays by the crowns of the trees and over the roofs, not out in the open sky.
    for (const Outdoor::Tree& tree : o.trees) {
        // For a tree with base 600 and height 400 under a horizon of 480, the band runs from y 200
        // to 380: the crown's limit of 380 is above the horizon's limit of 440.
        plan.supports.push_back(_area(SupportType::Air, std::max(60.0f, tree.x - 320),
                                      std::min(W - 60, tree.x + 320), tree.base - tree.height,
                                      std::min(o.horizon - 40, tree.base - tree.height * 0.55f)));
    }
    for (float x : o.houses) {
        plan.supports.push_back(
            _area(SupportType::Air, x - 20, x + 280, o.horizon - 260, o.horizon - 90));
    }
    for (const Outdoor::Tree& tree : o.trees) {
        const float reach = 330;
        // Branches reach towards the middle of the picture and start 30 off the trunk line. A tree
        // at x 200 offers 230 to 530, one at x 1200 offers 870 to 1170.
        const float left = tree.x < W / 2 ? tree.x + 30 : tree.x - reach;
        const float right = tree.x < W / 2 ? tree.x + reach : tree.x - 30;
        plan.supports.push_back(_area(SupportType::Branch, left, right,
                                      tree.base - tree.height * 0.95f,
                                      tree.base - tree.height * 0.45f));
    }
    for (const SetPiece& piece : o.pieces) {
        // A piece without a base of its own stands 200 below the horizon, as there is no floor
        // line outdoors.
        _addPiece(piece, o.horizon + 200, plan);
    }
    switch (o.land) {
        case Land::Field:
            // Things hang on the fence that runs across the field.
            plan.supports.push_back(
                _area(SupportType::Hook, 40, W - 40, o.horizon + 45, o.horizon + 75));
            break;
        case Land::Garden:
            // The house is far off: what hangs, hangs in the shed.
            break;
        case Land::Street:
            // The house walls under their roofs.
            for (float x : o.houses) {
                plan.supports.push_back(
                    _area(SupportType::Hook, x + 30, x + 210, o.horizon - 110, o.horizon - 20));
            }
            break;
        case Land::Graveyard:
            // The iron railing along the back.
            plan.supports.push_back(
                _area(SupportType::Hook, 40, W - 40, o.horizon + 40, o.horizon + 70));
            break;
    }
    return plan;
}

Plan _planFor(int level) {
    return isOutdoor(level) ? _planOutdoor(outdoorFor(level)) : _planRoom(roomFor(level));
}

bool _within(const Support& s, Point p) {
    constexpr float kLedgeSlack = 1.5f;  // whole design units round the foot a little
    if (p.x < s.left || p.x > s.right) {
        return false;
    }
    if (s.type == SupportType::Ledge) {
        // A ledge is a line, so the foot must meet it within the slack both above and below; the
        // other types accept any point of their area, edges included.
        return std::abs(p.y - s.top) <= kLedgeSlack;
    }
    return p.y >= s.top && p.y <= s.bottom;
}

}  // namespace

// The numbers must follow the painted piece: change one without the other and things float above a
// top or sink into it. Each outline reads height, half width, tops, pegs, shelves, and each top or
// peg rail reads dx, height, half width.
FurnitureOutline outlineOf(Furniture kind) {
    switch (kind) {
        case Furniture::Bookcase:
            // The cap, then the boards of its five shelves.
            return {540,
                    150,
                    {{0, 540, 150},
                     {0, 408, 130},
                     {0, 310, 130},
                     {0, 212, 130},
                     {0, 114, 130},
                     {0, 16, 130}},
                    {},
                    true};
        case Furniture::Cabinet:
            return {236, 135, {{0, 236, 135}}};
        case Furniture::Table:
            return {130, 210, {{0, 130, 210}}};
        case Furniture::Fireplace:
            return {320, 215, {{0, 320, 215}}};
        case Furniture::Armchair:
            return {260, 150, {{0, 130, 130}}};
        case Furniture::Barrels:
            return {160, 160, {{-110, 160, 50}, {0, 160, 50}, {110, 160, 50}}};
        case Furniture::Arch:
            return {396, 126, {}};
        case Furniture::Clock:
            return {470, 50, {{0, 470, 50}}};
        case Furniture::Curtains:
            return {638, 260, {}};
        case Furniture::Counter:
            // The worktop, and the rail of pans high over it.
            return {210, 280, {{0, 210, 280}}, {{0, 420, 230}}};
        case Furniture::LongTable:
            return {125, 420, {{0, 125, 420}}};
        case Furniture::Sofa:
            return {230, 220, {{0, 105, 160}}};
        case Furniture::Desk:
            return {150, 200, {{0, 150, 200}}};
        case Furniture::GlobeStand:
            return {220, 75, {}};
        case Furniture::Telescope:
            return {270, 90, {}};
        case Furniture::Trunk:
            return {125, 125, {{0, 125, 120}}};
        case Furniture::WineRack:
            return {300, 155, {{0, 300, 155}}};
        // Steps are 90 apart and 100 wide, so after the inset of 5 at either end neighbouring
        // ledges just meet at scale 1: the first two at 180 left of the centre.
        case Furniture::Stair:
            // Six steps down from the left, the highest first, each deep enough for a bust.
            return {370,
                    275,
                    {{-225, 360, 50},
                     {-135, 300, 50},
                     {-45, 240, 50},
                     {45, 180, 50},
                     {135, 120, 50},
                     {225, 60, 50}}};
        case Furniture::Crates:
            return {180, 120, {{-50, 180, 55}, {62, 90, 52}}};
        case Furniture::Dresser:
            return {150, 150, {{0, 150, 150}}};
        case Furniture::CoatRack:
            return {330, 12, {}, {{-50, 305, 18}, {50, 305, 18}, {-44, 225, 14}, {44, 225, 14}}};
        case Furniture::Stall:
            return {300, 185, {{0, 110, 175}}, {{0, 262, 150}}};
        case Furniture::Cart:
            return {130, 160, {{10, 105, 130}}};
        case Furniture::Doorstep:
            return {300, 130, {{0, 44, 100}, {0, 22, 128}}};
        case Furniture::Bench:
            return {110, 150, {{0, 62, 140}}};
        case Furniture::HayBales:
            return {150, 135, {{0, 150, 62}, {-100, 76, 32}, {100, 76, 32}}};
        case Furniture::Shed:
            // Two shelves across the back, and the rail of hooks over them.
            return {330, 150, {{0, 175, 135}, {0, 70, 135}}, {{0, 290, 110}}};
        case Furniture::Crypt:
            return {115, 155, {{0, 115, 155}}};
        case Furniture::Wheelbarrow:
            return {100, 120, {{-10, 92, 72}}};
    }
    return {0, 0, {}};
}

float edgeShade(float x, float y) {
    // The distance is measured on an ellipse wider than the picture, and the shade begins at 0.55
    // of it. The centre gives 0, the middle of a side about 0.26 and a corner about 0.59.
    const float dx = (x - W / 2) / (W * 0.62f), dy = (y - H / 2) / (H * 0.62f);
    return std::clamp(std::sqrt(dx * dx + dy * dy) - 0.55f, 0.0f, 1.0f);
}

Color lightOn(int level, float x, float y) {
    Color colour;
    Point source;
    float reach, vignette;
    if (isOutdoor(level)) {
        const Outdoor o = outdoorFor(level);
        // Mostly white with a share of the scene's tint, so that things keep their own colours.
        colour = Color::mix(Color{1, 1, 1}, o.skyHorizon, 0.25f);
        source = o.moon;
        reach = 900;
        vignette = kOutdoorVignette;
    } else {
        const Room r = roomFor(level);
        colour = Color::mix(Color{1, 1, 1}, r.light, 0.3f);
        source = r.lamp;
        reach = 700;
        vignette = kRoomVignette;
    }
    const float near = std::clamp(1 - std::hypot(x - source.x, y - source.y) / reach, 0.0f, 1.0f);
    // At the source, away from the edges, the factor is 1.04, a slight brightening. In a room's
    // corner beyond the lamp's reach it falls to about 0.82 * 0.73 = 0.60.
    const float k = (0.82f + 0.22f * near) * (1 - 0.6f * vignette * edgeShade(x, y));
    return {colour.r * k, colour.g * k, colour.b * k, 1};
}

Point lightSource(int level) {
    return isOutdoor(level) ? outdoorFor(level).moon : roomFor(level).lamp;
}

Color surfaceOn(int level, float x, float y) {
    Color surface;
    if (isOutdoor(level)) {
        const Outdoor o = outdoorFor(level);
        surface = y < o.horizon ? o.skyHorizon : o.ground;
    } else {
        const Room r = roomFor(level);
        surface = y < r.floorY ? r.wallColor : r.floorColor;
    }
    const Color light = lightOn(level, x, y);
    // The light can exceed 1 near its source, so each channel is capped here.
    return {std::min(1.0f, surface.r * light.r), std::min(1.0f, surface.g * light.g),
            std::min(1.0f, surface.b * light.b), 1};
}

// Needs an outdoor level, since it has no fallback design. It reads the static design because
// outdoorFor returns a copy, and a reference into that would dangle. On equal distances the
// earlier tree stays; a scene without trees gives a tree of height 0 at the bottom left.
const Outdoor::Tree& nearestTree(int level, float x) {
    static const Outdoor::Tree kNone{0, H, 0};
    const std::vector<Outdoor::Tree>& trees = sceneDesign(level).outdoor->trees;
    const Outdoor::Tree* nearest = trees.empty() ? &kNone : &trees.front();
    for (const Outdoor::Tree& t : trees) {
        if (std::abs(t.x - x) < std::abs(nearest->x - x)) {
            nearest = &t;
        }
    }
    return *nearest;
}

const SceneDesign& sceneDesign(int level) {
    // The list is in level order, level 1 first, and its length must match the clamp below. Levels
    // out of range take the nearest end: 0 gives the first design, 13 the twelfth.
    static const std::vector<SceneDesign> designs = {
        scenes::library(),      scenes::kitchen(), scenes::attic(),     scenes::parlour(),
        scenes::cellar(),       scenes::study(),   scenes::garden(),    scenes::partyHall(),
        scenes::pumpkinPatch(), scenes::pantry(),  scenes::graveyard(), scenes::lanternStreet()};
    return designs[static_cast<size_t>(std::clamp(level, 1, 12) - 1)];
}

bool isOutdoor(int level) {
    return sceneDesign(level).outdoor.has_value();
}

Room roomFor(int level) {
    const SceneDesign& d = sceneDesign(level);
    // A level without a room gets level 1's, so that design must keep its room; outdoorFor leans
    // on level 7 in the same way.
    return d.room ? *d.room : *sceneDesign(1).room;
}

Outdoor outdoorFor(int level) {
    const SceneDesign& d = sceneDesign(level);
    return d.outdoor ? *d.outdoor : *sceneDesign(7).outdoor;
}

Place placeIn(int level, const ObjectArt& art) {
    // The first entry with the thing's name wins, so a second one for the same name has no effect.
    for (const auto& [name, place] : sceneDesign(level).places) {
        if (name == art.name) {
            return place;
        }
    }
    return art.place;
}

std::optional<Furniture> pieceIn(int level, const ObjectArt& art) {
    for (const auto& [name, piece] : sceneDesign(level).setOn) {
        if (name == art.name) {
            return piece;
        }
    }
    return std::nullopt;
}

// The order is the preference restingSupport follows. Neither layout offers a Bracket area, so
// brackets come from holdOf, for things that found no support.
std::vector<SupportType> supportTypesFor(Place place) {
    using T = SupportType;
    switch (place) {
        case Place::Surface:
            return {T::Ledge, T::Bracket, T::Ground};
        case Place::Floor:
            return {T::Ground};
        case Place::Wall:
            return {T::Hook, T::Bracket, T::Ground};
        case Place::Perch:
            return {T::Branch, T::Ledge, T::Ground};
        case Place::Sky:
            return {T::Air};
    }
    return {T::Ground};
}

std::vector<Support> supportsFor(int level) {
    return _planFor(level).supports;
}

std::vector<Box> obstaclesFor(int level) {
    return _planFor(level).obstacles;
}

float footInset(float size) {
    // The margin is 6 percent of the size but at least 2: 3.6 for a picture of 60, 2 for one of
    // 30.
    return std::max(2.0f, size * 0.06f);
}

Point anchorOf(SupportType type, float left, float top, float size) {
    if (type == SupportType::Hook || type == SupportType::Air) {
        return {left + size / 2, top + size / 2};
    }
    // A picture of 60 with its top at 400 has its foot at 456.4, so a ledge at 456 holds it within
    // the slack.
    return {left + size / 2, top + size - footInset(size)};
}

SupportType holdOf(int level, const PlacedRow& p) {
    // The order of the tests decides: a found support comes first, then the sky, then outdoors,
    // where even wall things fall back to the ground. Indoors, what is left and is not a wall
    // thing gets a bracket, floor things included.
    return p.support                ? p.support->type
           : p.place == Place::Sky  ? SupportType::Air
           : isOutdoor(level)       ? SupportType::Ground
           : p.place == Place::Wall ? SupportType::Hook
                                    : SupportType::Bracket;
}

Point nailOf(float left, float top, float size) {
    // The floor of 3.5 applies up to a size of about 83; a picture of 100 has its nail 4.2 below
    // its top edge.
    return {left + size / 2, top + std::max(3.5f, footInset(size) * 0.7f)};
}

const Support* restingSupport(const std::vector<Support>& supports, Place place, float left,
                              float top, float size, std::optional<Furniture> piece) {
    // Ledges and the ground are checked before the wall, so a thing standing on a painted top
    // gets no bracket of its own.
    for (SupportType type : supportTypesFor(place)) {
        // The anchor is taken anew for each type, because one picture is measured by its centre on
        // a hook and by its foot on the ground.
        const Point at = anchorOf(type, left, top, size);
        for (const Support& s : supports) {
            // A named piece rules out supports that carry no piece, such as the ground, so a thing
            // off its piece gets null even if its foot is on the floor.
            if (s.type == type && (!piece || s.piece == piece) && _within(s, at)) {
                return &s;
            }
        }
    }
    return nullptr;
}

PlacedRows placedRowsFor(int level) {
    // The supports are complete before any row is added, and must stay so: rows point into this
    // vector, and growing it could move its elements. Returning the result keeps the pointers
    // good, but a copy's rows would still point into the original's supports.
    PlacedRows placed{supportsFor(level), {}};
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        const ObjectArt* art = findObjectArt(row.name);
        // Rows without art are skipped, so an index into the result need not match the table's.
        if (!art) {
            continue;
        }
        const float size = static_cast<float>(sizeInLevel(*art, level));
        // The row's y is the height of the picture's top edge above the bottom: 500 becomes a top
        // of 400.
        const float left = row.x, top = H - row.y;
        const Place place = placeIn(level, *art);
        placed.rows.push_back(
            {&row, art, size, left, top,
             restingSupport(placed.supports, place, left, top, size, pieceIn(level, *art)), place});
    }
    return placed;
}

}  // namespace assetgen
