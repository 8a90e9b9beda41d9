#include "tools/leveldesign/ScenePlan.h"

#include <algorithm>
#include <cmath>

#include "game/level/LevelTables.h"

namespace assetgen {
namespace {

constexpr float W = 1420;
constexpr float H = 900;

Support _ledge(float left, float right, float y) {
    return {SupportType::Ledge, left, right, y, y};
}

Support _area(SupportType type, float left, float right, float top, float bottom) {
    return {type, left, right, top, bottom};
}

// The painted tops of one piece of furniture, a little narrower than the boards so that a
// thing's foot stays on them, and the part of the wall it hides.
void _addFurniture(Furniture kind, float cx, float f, std::vector<Support>& tops,
                   std::vector<Box>& hidden) {
    const FurnitureOutline outline = outlineOf(kind);
    for (const FurnitureTop& top : outline.tops) {
        tops.push_back(_ledge(cx + top.dx - top.halfWidth + 5, cx + top.dx + top.halfWidth - 5,
                              f - top.height));
    }
    hidden.push_back({cx - outline.halfWidth, cx + outline.halfWidth, f - outline.height, f});
}

struct Plan {
    std::vector<Support> supports;
    std::vector<Box> obstacles;
};

Plan _planRoom(const Room& r) {
    Plan plan;
    const float f = r.floorY;
    plan.supports.push_back(_area(SupportType::Ground, 30, W - 30, f + 25, H - 10));
    for (auto [kind, cx] : r.furniture) {
        _addFurniture(kind, cx, f, plan.supports, plan.obstacles);
    }
    for (float cx : r.windows) {
        const float half = Room::kWindowWidth / 2;
        plan.supports.push_back(
            _ledge(cx - half - 25, cx + half + 25, Room::kWindowTop + Room::kWindowHeight));
        plan.obstacles.push_back({cx - half - 18, cx + half + 18, Room::kWindowTop - 18,
                                  Room::kWindowTop + Room::kWindowHeight + 18});
    }
    for (const Room::Shelf& shelf : r.shelves) {
        plan.supports.push_back(_ledge(shelf.centre - shelf.halfWidth + 5,
                                       shelf.centre + shelf.halfWidth - 5, shelf.y));
    }
    // The wall above the skirting, where small shelves and nails can go; and the air under the
    // ceiling.
    plan.supports.push_back(_area(SupportType::Bracket, 60, W - 60, 170, f - 175));
    plan.supports.push_back(_area(SupportType::Hook, 60, W - 60, 90, f - 210));
    plan.supports.push_back(_area(SupportType::Air, 80, W - 80, 80, 250));
    return plan;
}

Plan _planOutdoor(const Outdoor& o) {
    Plan plan;
    plan.supports.push_back(_area(SupportType::Ground, 30, W - 30, o.horizon + 110, H - 10));
    plan.supports.push_back(_area(SupportType::Air, 60, W - 60, 60, o.horizon - 60));
    for (const Outdoor::Tree& tree : Outdoor::kTrees) {
        const float reach = 330;
        const float left = tree.x < W / 2 ? tree.x + 30 : tree.x - reach;
        const float right = tree.x < W / 2 ? tree.x + reach : tree.x - 30;
        plan.supports.push_back(_area(SupportType::Branch, left, right,
                                      tree.base - tree.height * 0.95f,
                                      tree.base - tree.height * 0.45f));
    }
    switch (o.land) {
        case Land::Field:
            // Things hang on the fence that runs across the field.
            plan.supports.push_back(
                _area(SupportType::Hook, 40, W - 40, o.horizon + 45, o.horizon + 75));
            break;
        case Land::Street:
        case Land::Garden:
            // The house walls under their roofs.
            plan.supports.push_back(
                _area(SupportType::Hook, 1010, 1190, o.horizon - 110, o.horizon - 20));
            if (o.land == Land::Street) {
                plan.supports.push_back(
                    _area(SupportType::Hook, 190, 390, o.horizon - 140, o.horizon - 10));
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
        return std::abs(p.y - s.top) <= kLedgeSlack;
    }
    return p.y >= s.top && p.y <= s.bottom;
}

}  // namespace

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
                     {0, 16, 130}}};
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
    }
    return {0, 0, {}};
}

float edgeShade(float x, float y) {
    const float dx = (x - W / 2) / (W * 0.62f), dy = (y - H / 2) / (H * 0.62f);
    return std::clamp(std::sqrt(dx * dx + dy * dy) - 0.55f, 0.0f, 1.0f);
}

Color lightOn(int level, float x, float y) {
    Color colour;
    Point source;
    float reach, vignette;
    if (isOutdoor(level)) {
        const Outdoor o = outdoorFor(level);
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
    return {std::min(1.0f, surface.r * light.r), std::min(1.0f, surface.g * light.g),
            std::min(1.0f, surface.b * light.b), 1};
}

const Outdoor::Tree& nearestTree(float x) {
    const Outdoor::Tree* nearest = &Outdoor::kTrees[0];
    for (const Outdoor::Tree& t : Outdoor::kTrees) {
        if (std::abs(t.x - x) < std::abs(nearest->x - x)) {
            nearest = &t;
        }
    }
    return *nearest;
}

bool isOutdoor(int level) {
    return level == 7 || level == 9 || level == 11 || level == 12;
}

Room roomFor(int level) {
    using F = Furniture;
    switch (level) {
        case 2:  // the witch's kitchen
            return {.wall = Wall::Tiles,
                    .wallColor = Color::rgb(120, 140, 120),
                    .floor = Floor::Checker,
                    .floorColor = Color::rgb(170, 150, 120),
                    .floorY = 640,
                    .furniture = {{F::Fireplace, 710}, {F::Cabinet, 250}, {F::Table, 1140}},
                    .shelves = {{190, 140, 250},
                                {300, 140, 250},
                                {230, 190, 1150},
                                {380, 190, 1150},
                                {190, 150, 710}},
                    .lamp = {710, 560},
                    .light = Color::rgb(255, 170, 90)};
        case 3:  // the dusty attic
            return {.wall = Wall::Planks,
                    .wallColor = Color::rgb(150, 115, 85),
                    .floor = Floor::Planks,
                    .floorColor = Color::rgb(150, 110, 75),
                    .floorY = 660,
                    .furniture = {{F::Barrels, 1120}, {F::Armchair, 330}},
                    .windows = {710},
                    .shelves = {{300, 120, 420}, {260, 140, 1040}, {400, 140, 1040}},
                    .lamp = {710, 250},
                    .light = Color::rgb(255, 220, 160),
                    .beams = true};
        case 4:  // the candlelit parlour
            return {
                .wall = Wall::Damask,
                .wallColor = Color::rgb(135, 70, 80),
                .floor = Floor::Planks,
                .floorColor = Color::rgb(140, 95, 65),
                .floorY = 650,
                .furniture = {{F::Curtains, 710}, {F::Armchair, 250}, {F::Clock, 1180}},
                .windows = {710},
                .shelves = {{230, 130, 300}, {360, 130, 300}, {240, 120, 1060}, {380, 90, 1040}},
                .lamp = {400, 400},
                .light = Color::rgb(255, 200, 130)};
        case 5:  // the stone cellar
            return {
                .wall = Wall::Bricks,
                .wallColor = Color::rgb(130, 100, 85),
                .floor = Floor::Stone,
                .floorColor = Color::rgb(120, 110, 100),
                .floorY = 640,
                .furniture = {{F::Arch, 710}, {F::Barrels, 260}, {F::Barrels, 1150}},
                .shelves = {{200, 200, 330}, {330, 200, 330}, {200, 200, 1090}, {330, 200, 1090}},
                .lamp = {710, 200},
                .light = Color::rgb(255, 190, 110)};
        case 6:  // the scholar's study
            return {.wall = Wall::Planks,
                    .wallColor = Color::rgb(110, 80, 60),
                    .floor = Floor::Planks,
                    .floorColor = Color::rgb(120, 85, 60),
                    .floorY = 650,
                    .furniture = {{F::Bookcase, 230}, {F::Bookcase, 1190}, {F::Table, 700}},
                    .windows = {700},
                    .shelves = {{220, 90, 490}, {380, 90, 490}, {220, 90, 930}, {380, 90, 930}},
                    .lamp = {700, 300},
                    .light = Color::rgb(255, 215, 150)};
        case 8:  // the party hall
            return {
                .wall = Wall::Stripes,
                .wallColor = Color::rgb(90, 70, 120),
                .floor = Floor::Checker,
                .floorColor = Color::rgb(150, 130, 150),
                .floorY = 650,
                .furniture = {{F::Table, 710}, {F::Cabinet, 220}, {F::Cabinet, 1200}},
                .windows = {420, 1000},
                .shelves = {{200, 170, 710}, {330, 170, 710}, {250, 120, 180}, {250, 120, 1240}},
                .lamp = {710, 350},
                .light = Color::rgb(255, 170, 220)};
        case 10:  // the old pantry
            return {.wall = Wall::Tiles,
                    .wallColor = Color::rgb(160, 150, 115),
                    .floor = Floor::Checker,
                    .floorColor = Color::rgb(140, 120, 100),
                    .floorY = 650,
                    .furniture = {{F::Cabinet, 260}, {F::Table, 760}, {F::Cabinet, 1180}},
                    .windows = {760},
                    .shelves = {{180, 190, 330},
                                {290, 190, 330},
                                {180, 190, 1190},
                                {290, 190, 1190},
                                {400, 130, 540}},
                    .lamp = {760, 250},
                    .light = Color::rgb(255, 230, 170)};
        default:  // 1: the haunted library
            return {.wall = Wall::Stripes,
                    .wallColor = Color::rgb(95, 85, 120),
                    .floor = Floor::Planks,
                    .floorColor = Color::rgb(130, 90, 60),
                    .floorY = 650,
                    .furniture = {{F::Bookcase, 180}, {F::Fireplace, 710}, {F::Bookcase, 1240}},
                    .shelves = {{230, 75, 418},
                                {400, 75, 418},
                                {230, 75, 1002},
                                {400, 75, 1002},
                                {190, 150, 710}},
                    .lamp = {710, 420},
                    .light = Color::rgb(255, 190, 120)};
    }
}

Outdoor outdoorFor(int level) {
    switch (level) {
        case 9:  // the pumpkin patch at dusk
            return {.land = Land::Field,
                    .skyTop = Color::rgb(60, 40, 90),
                    .skyHorizon = Color::rgb(230, 130, 90),
                    .ground = Color::rgb(110, 120, 60),
                    .horizon = 420,
                    .moon = {1050, 170}};
        case 11:  // the graveyard
            return {.land = Land::Graveyard,
                    .skyTop = Color::rgb(15, 20, 45),
                    .skyHorizon = Color::rgb(70, 90, 120),
                    .ground = Color::rgb(70, 90, 75),
                    .horizon = 430,
                    // The level's "Background 1" is the moon; the sky only glows round it.
                    .moon = {548, 66},
                    .moonDisc = false};
        case 12:  // the lantern street
            return {.land = Land::Street,
                    .skyTop = Color::rgb(30, 25, 60),
                    .skyHorizon = Color::rgb(140, 90, 130),
                    .ground = Color::rgb(90, 85, 95),
                    .horizon = 440,
                    .moon = {1150, 140}};
        default:  // 7: the moonlit garden
            return {.land = Land::Garden,
                    .skyTop = Color::rgb(20, 35, 70),
                    .skyHorizon = Color::rgb(90, 120, 150),
                    .ground = Color::rgb(80, 120, 70),
                    .horizon = 420,
                    .moon = {420, 140}};
    }
}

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
            return {T::Branch, T::Ledge, T::Bracket};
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
    return std::max(2.0f, size * 0.06f);
}

Point anchorOf(SupportType type, float left, float top, float size) {
    if (type == SupportType::Hook || type == SupportType::Air) {
        return {left + size / 2, top + size / 2};
    }
    return {left + size / 2, top + size - footInset(size)};
}

const Support* restingSupport(const std::vector<Support>& supports, Place place, float left,
                              float top, float size) {
    // Ledges and the ground are checked before the wall, so a thing standing on a painted top
    // gets no bracket of its own.
    for (SupportType type : supportTypesFor(place)) {
        const Point at = anchorOf(type, left, top, size);
        for (const Support& s : supports) {
            if (s.type == type && _within(s, at)) {
                return &s;
            }
        }
    }
    return nullptr;
}

PlacedRows placedRowsFor(int level) {
    PlacedRows placed{supportsFor(level), {}};
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        const ObjectArt* art = findObjectArt(row.name);
        if (!art) {
            continue;
        }
        const float size = static_cast<float>(sizeInLevel(*art, level));
        const float left = row.x, top = H - row.y;
        placed.rows.push_back({&row, art, size, left, top,
                               restingSupport(placed.supports, art->place, left, top, size)});
    }
    return placed;
}

}  // namespace assetgen
