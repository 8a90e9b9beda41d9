#include "tools/assetgen/ObjectPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Lab.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneColour.h"
#include "tools/assetgen/SceneLight.h"
#include "tools/assetgen/SceneProps.h"
#include "tools/assetgen/ShadedEmoji.h"
#include "tools/leveldesign/ScenePlan.h"
#include "tools/leveldesign/StartView.h"

namespace assetgen {
namespace {

// A stable number per name, so each object keeps its tilt from build to build.
std::uint32_t _hashName(const std::string& s) {
    // FNV-1a over the bytes. Unlike std::hash its result does not depend on the standard library;
    // changing it would tilt the objects anew.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// Things that lie on their side or lean on what stands beside them (a bottle against a jar, a
// shoe on its side, a book lying down); sorted. What stands on a foot (a vase, a chair, a
// candle) stays upright.
constexpr std::array kLiesOrLeans = std::to_array<std::string_view>({
    "Axe",
    "Bag candy",
    "Ballpoint pen",
    "Beer",
    "Besom",
    "Book",
    "Bottle",
    "Bottle water",
    "Bread",
    "Bread baguette",
    "Broom",
    "Broom witch",
    "Bullet",
    "Camomile",
    "Can",
    "Candy",
    "Candy bag",
    "Carrots",
    "Chainsaw",
    "Champagne",
    "Chocolate",
    "Chocolate pop",
    "Cocacola",
    "Cowboy hat",
    "Document",
    "Eggplant",
    "Eyeglasses",
    "Feather",
    "Flip flops",
    "Flower",
    "Fork",
    "Glove",
    "Green candy",
    "Green pepper",
    "Grenade",
    "Hammer",
    "Hat",
    "Hat witch",
    "Headphones",
    "High heel",
    "Honey bottle",
    "Key",
    "Knife",
    "Lipstick",
    "Magic wand",
    "Magnifying glass",
    "Match",
    "Matches",
    "Milk",
    "Miner water",
    "Money",
    "Nail files",
    "Necklace",
    "Old book",
    "Pack of cigarette",
    "Pack of cigarettes",
    "Paper bag",
    "Pepsi",
    "Pipe cigarette",
    "Pliers",
    "Pumpkin long",
    "Purse",
    "Red skull",
    "Red wine",
    "Roll of paper",
    "Rose",
    "Sausage",
    "Scallion",
    "Scissors",
    "Shoe",
    "Shoes",
    "Skull",
    "Skull red eyes",
    "Small candy bag",
    "Soundtrack cds",
    "Spoon",
    "Spoon coffee",
    "Stiletto",
    "Sugar bottle",
    "Ticket",
    "Torch",
    "Toy airplane",
    "Trick or cheat",
    "Umbrella",
    "Witch hat",
});

// The things of a level that lie or lean, turned: a share of its findable objects rising from
// about one in twelve in the first level to one in five in the last, the same on every run.
const std::set<std::string>& _turnedIn(int level) {
    static std::array<std::once_flag, LevelTables::kLastLevel + 1> once;
    static std::array<std::set<std::string>, LevelTables::kLastLevel + 1> turned;
    level = std::clamp(level, LevelTables::kFirstLevel, LevelTables::kLastLevel);
    std::call_once(once[level], [level] {
        std::vector<std::pair<std::uint32_t, std::string>> lying;
        size_t objects = 0;
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            objects += row.isObject;
            if (row.isObject && std::binary_search(kLiesOrLeans.begin(), kLiesOrLeans.end(),
                                                   std::string_view(row.name))) {
                lying.push_back(
                    {_hashName(std::string(row.name) + "/" + std::to_string(level)), row.name});
            }
        }
        std::sort(lying.begin(), lying.end());
        const double share = 0.08 + 0.011 * (level - 1);
        const size_t wanted = static_cast<size_t>(std::lround(share * objects));
        for (size_t i = 0; i < std::min(wanted, lying.size()); ++i) {
            turned[level].insert(lying[i].second);
        }
    });
    return turned[level];
}

// How far a thing's scene picture is turned, in radians, clockwise on the screen. What hangs or
// flies sways by up to about 7.5 degrees and what stands leans less, a stable amount per name;
// the things of the level that lie or lean (`_turnedIn`) lie at 15 to 35 degrees, the more the
// later the level.
double _turn(int level, const ObjectArt& art, bool standing) {
    const std::uint32_t h = _hashName(art.name);
    const double sway = ((h % 1000) / 1000.0 - 0.5) * (standing ? 0.08 : 0.26);
    if (!standing || !_turnedIn(level).count(art.name)) {
        return sway;
    }
    const std::uint32_t pick = _hashName(std::string(art.name) + "/" + std::to_string(level));
    const double rise = (level - 1) / 11.0;
    const double degrees = 15 + 12 * rise + 8 * ((pick >> 10) % 1000) / 1000.0;
    return (pick & (1u << 20) ? 1 : -1) * degrees * M_PI / 180;
}

// The least side, in points, of what a findable thing's picture covers.
constexpr double kLeastDrawnSide = 47;

// The share of its square's inner box a thing is drawn at: the small things at their whole size
// (they must stay easy to tap), the larger ones drawn nearer the small ones' size, more so from
// level 4 on, so that nothing is found for its size alone.
double _drawnShare(int level, int size) {
    constexpr double kKnee = 56;
    if (size <= kKnee) {
        return 1;
    }
    const double kept = level <= 3 ? 0.45 : 0.3 - 0.01 * (level - 4);
    return (kKnee + (size - kKnee) * kept) / size;
}

// Where a picture's opaque pixels reach, from its centre, once turned by the rotation (cs, sn)
// on the screen (y down), and how far they reach below the centre upright; in its pixels.
struct Reach {
    double left = 0, right = 0, top = 0, bottom = 0;
    double uprightSide = 0, uprightBottom = 0;  // the larger side of its upright box
};
Reach _reach(const Image& picture, double cs, double sn) {
    const int w = picture.width(), h = picture.height();
    Reach r{1e9, -1e9, 1e9, -1e9, 0, -1e9};
    double upLeft = 1e9, upRight = -1e9, upTop = 1e9;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (picture.data()[(static_cast<size_t>(y) * w + x) * 4 + 3] < 128) {
                continue;
            }
            for (const double cx : {x - w / 2.0, x + 1 - w / 2.0}) {
                for (const double cy : {y - h / 2.0, y + 1 - h / 2.0}) {
                    const double tx = cs * cx - sn * cy, ty = sn * cx + cs * cy;
                    r.left = std::min(r.left, tx);
                    r.right = std::max(r.right, tx);
                    r.top = std::min(r.top, ty);
                    r.bottom = std::max(r.bottom, ty);
                    upLeft = std::min(upLeft, cx);
                    upRight = std::max(upRight, cx);
                    upTop = std::min(upTop, cy);
                    r.uprightBottom = std::max(r.uprightBottom, cy);
                }
            }
        }
    }
    if (r.right < r.left) {
        return {};
    }
    r.uprightSide = std::max(upRight - upLeft, r.uprightBottom - upTop);
    return r;
}

// Whether the level hangs the row from a nail of its own (a picture on the wall), rather than
// standing it on a top or the ground, perching it or flying it.
bool _hangsFromNail(int level, const ObjectInfo& row) {
    const PlacedRows placed = placedRowsFor(level);
    for (const PlacedRow& p : placed.rows) {
        if (p.row->x == row.x && p.row->y == row.y && std::string_view(p.row->name) == row.name) {
            return holdOf(level, p) == SupportType::Hook;
        }
    }
    return false;
}

// Draws into a hanging thing's picture (a square of `size` points) the V of cord from its nail
// to behind the thing's top, and the nail's head over it: the cord is the thing's own, so that
// it goes with the thing when it is found, and the wall keeps only its nail. Not the thing
// itself, so only the picture the play draws has it.
void _hangFromNail(Image& picture, int size, double scale) {
    const int w = picture.width(), h = picture.height();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (picture.data()[(static_cast<size_t>(y) * w + x) * 4 + 3] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return;
    }
    Image cords(w, h);
    Canvas c(cords, scale);
    const Point nail = nailOf(0, 0, static_cast<float>(size));
    const float tieY = static_cast<float>((top + (bottom - top) * 0.22) / scale);
    for (const int side : {-1, 1}) {
        const float tieX =
            static_cast<float>(((left + right) / 2.0 + side * (right - left) * 0.24) / scale);
        c.fill(Shape::capsule(nail.x, nail.y, tieX, tieY, 0.9f), Backgrounds::kCord);
    }
    // Behind the thing, and the nail's head over both where a sway brings the thing up to it.
    cords.composite(picture, 0, 0, 1.0f);
    Canvas over(cords, scale);
    Backgrounds::paintNail(over, nail.x, nail.y);
    picture = std::move(cords);
}

// The drawn stand-in, filling a box of `size` points centred at (cx, cy).
void _drawShape(Canvas& c, FallbackShape shape, const Color& col, float cx, float cy, float size) {
    float r = size / 2;
    Paint lit = Canvas::linear(cx - r, cy - r, col.shade(0.35f), cx + r, cy + r, col.shade(-0.35f));
    Color edge = col.shade(-0.65f);
    auto draw = [&](const Shape& s) {
        c.fill(s.grown(size * 0.025f), edge);
        c.fill(s, lit);
    };
    switch (shape) {
        case FallbackShape::None:
        case FallbackShape::Circle:
            draw(Shape::circle(cx, cy, r * 0.9f));
            c.fill(Shape::ellipse(cx - r * 0.3f, cy - r * 0.35f, r * 0.3f, r * 0.18f),
                   Color{1, 1, 1, 0.35f});
            break;
        case FallbackShape::Oval:
            draw(Shape::ellipse(cx, cy, r * 0.6f, r * 0.9f));
            break;
        case FallbackShape::Box:
            draw(Shape::rect(cx - r * 0.9f, cy - r * 0.68f, r * 1.8f, r * 1.36f, r * 0.08f));
            c.fill(Shape::rect(cx - r * 0.9f, cy - r * 0.2f, r * 1.8f, r * 0.1f),
                   edge.withAlpha(0.6f));
            break;
        case FallbackShape::Star:
            draw(Shape::star(cx, cy + r * 0.05f, r * 0.92f, r * 0.42f, 5, 0, r * 0.06f));
            break;
        case FallbackShape::Bottle:
            draw(Shape::rect(cx - r * 0.38f, cy - r * 0.3f, r * 0.76f, r * 1.2f, r * 0.2f)
                     .united(Shape::rect(cx - r * 0.14f, cy - r * 0.9f, r * 0.28f, r * 0.7f,
                                         r * 0.06f)));
            c.fill(Shape::rect(cx - r * 0.38f, cy + r * 0.05f, r * 0.76f, r * 0.4f),
                   Color{1, 1, 1, 0.45f});
            break;
        case FallbackShape::Ring:
            draw(Shape::circle(cx, cy, r * 0.72f).outline(r * 0.32f));
            break;
        case FallbackShape::Triangle:
            draw(Shape::polygon({{cx, cy - r * 0.9f},
                                 {cx + r * 0.9f, cy + r * 0.75f},
                                 {cx - r * 0.9f, cy + r * 0.75f}})
                     .grown(r * 0.04f));
            break;
        case FallbackShape::Candle:
            c.glow(Shape::circle(cx, cy - r * 0.62f, r * 0.2f), r * 0.2f,
                   Color::rgb(255, 200, 80, 0.8f));
            draw(Shape::rect(cx - r * 0.22f, cy - r * 0.35f, r * 0.44f, r * 1.25f, r * 0.06f));
            c.fill(Shape::ellipse(cx, cy - r * 0.64f, r * 0.11f, r * 0.24f),
                   Color::rgb(255, 190, 60));
            break;
        case FallbackShape::Stick:
            c.fill(Shape::capsule(cx - r * 0.7f, cy + r * 0.7f, cx + r * 0.62f, cy - r * 0.62f,
                                  r * 0.11f),
                   edge);
            c.fill(Shape::capsule(cx - r * 0.7f, cy + r * 0.7f, cx + r * 0.62f, cy - r * 0.62f,
                                  r * 0.08f),
                   lit);
            c.fill(Shape::circle(cx + r * 0.66f, cy - r * 0.66f, r * 0.16f), col.shade(-0.3f));
            break;
        case FallbackShape::Pumpkin: {
            Shape body = Shape::ellipse(cx, cy + r * 0.1f, r * 0.9f, r * 0.7f);
            draw(body);
            for (float dx : {-0.45f, 0.0f, 0.45f}) {
                c.fill(Shape::ellipse(cx + dx * r, cy + r * 0.1f, r * 0.22f, r * 0.66f)
                           .outline(r * 0.05f),
                       edge.withAlpha(0.55f));
            }
            c.fill(Shape::capsule(cx, cy - r * 0.55f, cx + r * 0.12f, cy - r * 0.9f, r * 0.09f),
                   Color::rgb(80, 100, 40));
            break;
        }
        case FallbackShape::Cage: {
            const Shape dome =
                Shape::rect(cx - r * 0.7f, cy - r * 0.8f, r * 1.4f, r * 1.5f, r * 0.7f)
                    .intersected(Shape::rect(cx - r * 0.7f, cy - r * 0.8f, r * 1.4f, r * 1.5f));
            c.fill(dome, col.withAlpha(0.15f));
            for (float dx = -0.55f; dx <= 0.56f; dx += 0.275f) {
                c.fill(Shape::rect(cx + dx * r - r * 0.03f, cy - r * 0.75f, r * 0.06f, r * 1.45f)
                           .intersected(dome),
                       lit);
            }
            c.fill(dome.outline(r * 0.07f), edge);
            c.fill(Shape::rect(cx - r * 0.85f, cy + r * 0.65f, r * 1.7f, r * 0.18f, r * 0.05f),
                   lit);
            c.fill(Shape::circle(cx, cy - r * 0.88f, r * 0.1f).outline(r * 0.05f), edge);
            break;
        }
        case FallbackShape::Hat:
            draw(Shape::polygon({{cx - r * 0.1f, cy - r * 0.95f},
                                 {cx + r * 0.45f, cy + r * 0.45f},
                                 {cx - r * 0.45f, cy + r * 0.45f}})
                     .united(Shape::ellipse(cx, cy + r * 0.5f, r * 0.95f, r * 0.2f)));
            c.fill(Shape::rect(cx - r * 0.4f, cy + r * 0.22f, r * 0.8f, r * 0.14f),
                   Color::rgb(170, 130, 50));
            break;
        case FallbackShape::Puff:
            draw(Shape::circle(cx - r * 0.35f, cy + r * 0.1f, r * 0.42f)
                     .united(Shape::circle(cx + r * 0.35f, cy + r * 0.1f, r * 0.42f))
                     .united(Shape::circle(cx, cy - r * 0.2f, r * 0.48f))
                     .united(Shape::circle(cx, cy + r * 0.3f, r * 0.4f)));
            break;
        case FallbackShape::Grinder:
            draw(Shape::rect(cx - r * 0.55f, cy - r * 0.1f, r * 1.1f, r * 0.95f, r * 0.08f)
                     .united(Shape::polygon({{cx - r * 0.45f, cy - r * 0.1f},
                                             {cx + r * 0.45f, cy - r * 0.1f},
                                             {cx + r * 0.3f, cy - r * 0.45f},
                                             {cx - r * 0.3f, cy - r * 0.45f}})));
            c.fill(Shape::capsule(cx, cy - r * 0.45f, cx + r * 0.55f, cy - r * 0.75f, r * 0.05f),
                   edge);
            c.fill(Shape::circle(cx + r * 0.58f, cy - r * 0.78f, r * 0.1f), col.shade(-0.3f));
            c.fill(Shape::circle(cx, cy + r * 0.45f, r * 0.08f), Color::rgb(200, 170, 80));
            break;
        case FallbackShape::Fence:
            for (float dx = -0.8f; dx <= 0.81f; dx += 0.32f) {
                draw(Shape::polygon({{cx + (dx - 0.12f) * r, cy + r * 0.9f},
                                     {cx + (dx + 0.12f) * r, cy + r * 0.9f},
                                     {cx + (dx + 0.12f) * r, cy - r * 0.6f},
                                     {cx + dx * r, cy - r * 0.8f},
                                     {cx + (dx - 0.12f) * r, cy - r * 0.6f}}));
            }
            for (float dy : {-0.3f, 0.45f}) {
                draw(Shape::rect(cx - r * 0.95f, cy + dy * r, r * 1.9f, r * 0.14f));
            }
            break;
        case FallbackShape::ToffeeApple:
            c.fill(Shape::capsule(cx, cy - r * 0.2f, cx + r * 0.05f, cy - r * 0.95f, r * 0.06f),
                   Color::rgb(225, 205, 160));
            draw(Shape::circle(cx, cy + r * 0.2f, r * 0.62f));
            c.fill(Shape::ellipse(cx - r * 0.22f, cy - r * 0.05f, r * 0.2f, r * 0.12f),
                   Color{1, 1, 1, 0.4f});
            c.fill(Shape::rect(cx - r * 0.5f, cy + r * 0.75f, r * 1.0f, r * 0.12f, r * 0.05f),
                   edge);
            break;
        case FallbackShape::CrownCap:
            draw(Shape::star(cx, cy, r * 0.97f, r * 0.72f, 14, 0, r * 0.05f));
            c.fill(Shape::circle(cx, cy, r * 0.5f), col.shade(0.2f));
            c.fill(Shape::circle(cx, cy, r * 0.5f).outline(r * 0.05f), edge.withAlpha(0.6f));
            break;
        case FallbackShape::Balls:
            for (const auto& [dx, dy] : {std::pair{-0.42f, 0.3f}, {0.42f, 0.3f}, {0.0f, -0.38f}}) {
                draw(Shape::circle(cx + dx * r, cy + dy * r, r * 0.45f));
                c.fill(Shape::circle(cx + (dx - 0.14f) * r, cy + (dy - 0.14f) * r, r * 0.1f),
                       Color{1, 1, 1, 0.35f});
            }
            break;
        case FallbackShape::Gourd:
            draw(Shape::circle(cx, cy + r * 0.4f, r * 0.5f)
                     .united(Shape::capsule(cx, cy + r * 0.3f, cx, cy - r * 0.45f, r * 0.27f)));
            c.fill(Shape::capsule(cx, cy - r * 0.68f, cx + r * 0.15f, cy - r * 0.92f, r * 0.07f),
                   Color::rgb(90, 100, 45));
            break;
        case FallbackShape::Sack:
            draw(Shape::ellipse(cx, cy + r * 0.25f, r * 0.72f, r * 0.62f)
                     .united(Shape::polygon({{cx - r * 0.2f, cy - r * 0.3f},
                                             {cx + r * 0.2f, cy - r * 0.3f},
                                             {cx + r * 0.45f, cy - r * 0.85f},
                                             {cx, cy - r * 0.65f},
                                             {cx - r * 0.45f, cy - r * 0.85f}})));
            c.fill(Shape::rect(cx - r * 0.25f, cy - r * 0.42f, r * 0.5f, r * 0.1f, r * 0.04f),
                   edge);
            break;
        case FallbackShape::Cartridge:
            draw(Shape::rect(cx - r * 0.26f, cy - r * 0.1f, r * 0.52f, r * 0.95f, r * 0.04f)
                     .united(Shape::rect(cx - r * 0.32f, cy + r * 0.75f, r * 0.64f, r * 0.12f)));
            c.fill(Shape::ellipse(cx, cy - r * 0.1f, r * 0.24f, r * 0.8f)
                       .intersected(Shape::rect(cx - r, cy - r, r * 2, r * 0.9f)),
                   Color::rgb(185, 110, 60));
            break;
        case FallbackShape::Whisk:
            c.fill(Shape::capsule(cx, cy + r * 0.3f, cx, cy + r * 0.95f, r * 0.12f), edge);
            c.fill(Shape::capsule(cx, cy + r * 0.3f, cx, cy + r * 0.95f, r * 0.08f),
                   Color::rgb(150, 90, 50));
            for (float k : {0.2f, 0.38f, 0.55f}) {
                c.fill(Shape::ellipse(cx, cy - r * 0.3f, r * k, r * 0.62f).outline(r * 0.05f), lit);
            }
            break;
        case FallbackShape::Matchbox:
            c.fill(Shape::capsule(cx + r * 0.05f, cy - r * 0.05f, cx + r * 0.55f, cy - r * 0.85f,
                                  r * 0.05f),
                   Color::rgb(225, 200, 150));
            c.fill(Shape::ellipse(cx + r * 0.57f, cy - r * 0.86f, r * 0.1f, r * 0.13f),
                   Color::rgb(150, 30, 30));
            draw(Shape::rect(cx - r * 0.85f, cy - r * 0.15f, r * 1.7f, r * 0.9f, r * 0.05f));
            c.fill(Shape::rect(cx - r * 0.85f, cy - r * 0.15f, r * 0.12f, r * 0.9f),
                   Color::rgb(90, 60, 45));
            break;
        case FallbackShape::CigarettePack:
            for (float dx : {-0.3f, 0.0f, 0.28f}) {
                const float rise = dx == 0.0f ? 0.95f : 0.72f;
                c.fill(Shape::rect(cx + (dx - 0.09f) * r, cy - r * rise, r * 0.18f, r * 0.6f),
                       Color::rgb(240, 235, 225));
                c.fill(Shape::rect(cx + (dx - 0.09f) * r, cy - r * 0.35f, r * 0.18f, r * 0.12f),
                       Color::rgb(210, 150, 80));
            }
            draw(Shape::rect(cx - r * 0.55f, cy - r * 0.3f, r * 1.1f, r * 1.2f, r * 0.05f));
            c.fill(Shape::rect(cx - r * 0.55f, cy + r * 0.1f, r * 1.1f, r * 0.3f),
                   Color{1, 1, 1, 0.8f});
            break;
        case FallbackShape::Stamp: {
            Shape edgeCut = Shape::rect(cx - r * 0.75f, cy - r * 0.9f, r * 1.5f, r * 1.8f);
            for (int i = 0; i <= 6; ++i) {
                const float t = -0.9f + i * 0.3f;
                edgeCut = edgeCut.minus(Shape::circle(cx - r * 0.75f, cy + t * r, r * 0.09f))
                              .minus(Shape::circle(cx + r * 0.75f, cy + t * r, r * 0.09f));
            }
            for (int i = 0; i <= 5; ++i) {
                const float t = -0.75f + i * 0.3f;
                edgeCut = edgeCut.minus(Shape::circle(cx + t * r, cy - r * 0.9f, r * 0.09f))
                              .minus(Shape::circle(cx + t * r, cy + r * 0.9f, r * 0.09f));
            }
            c.fill(edgeCut, Color::rgb(245, 240, 228));
            c.fill(Shape::rect(cx - r * 0.55f, cy - r * 0.7f, r * 1.1f, r * 1.4f), lit);
            c.fill(Shape::circle(cx, cy - r * 0.1f, r * 0.3f), col.shade(0.45f));
            break;
        }
        case FallbackShape::Toaster: {
            const Color toast = Color::rgb(205, 150, 85);
            for (float dx : {-0.3f, 0.3f}) {
                const Shape slice = Shape::rect(cx + (dx - 0.22f) * r, cy - r * 0.85f, r * 0.44f,
                                                r * 0.6f, r * 0.12f);
                c.fill(slice.grown(size * 0.025f), toast.shade(-0.5f));
                c.fill(slice, toast);
            }
            draw(Shape::rect(cx - r * 0.85f, cy - r * 0.4f, r * 1.7f, r * 1.1f, r * 0.3f));
            draw(Shape::rect(cx + r * 0.85f, cy - r * 0.1f, r * 0.15f, r * 0.12f, r * 0.04f));
            c.fill(Shape::rect(cx - r * 0.7f, cy + r * 0.7f, r * 0.3f, r * 0.15f), edge);
            c.fill(Shape::rect(cx + r * 0.4f, cy + r * 0.7f, r * 0.3f, r * 0.15f), edge);
            break;
        }
        case FallbackShape::Cross:
            draw(Shape::rect(cx - r * 0.13f, cy - r * 0.92f, r * 0.26f, r * 1.84f, r * 0.04f)
                     .united(Shape::rect(cx - r * 0.55f, cy - r * 0.55f, r * 1.1f, r * 0.26f,
                                         r * 0.04f)));
            break;
        case FallbackShape::Compact:
            draw(Shape::ellipse(cx, cy - r * 0.42f, r * 0.82f, r * 0.48f));
            c.fill(Shape::ellipse(cx, cy - r * 0.42f, r * 0.66f, r * 0.35f),
                   Color::rgb(200, 215, 225));
            draw(Shape::ellipse(cx, cy + r * 0.48f, r * 0.92f, r * 0.42f));
            c.fill(Shape::ellipse(cx, cy + r * 0.4f, r * 0.7f, r * 0.25f), col.shade(0.4f));
            break;
        case FallbackShape::Mangosteen:
            draw(Shape::circle(cx, cy + r * 0.15f, r * 0.72f));
            for (float a : {-1.2f, -0.4f, 0.4f, 1.2f}) {
                const float tipX = cx + std::sin(a) * r * 0.62f,
                            tipY = cy - r * 0.42f - std::cos(a) * r * 0.3f;
                c.fill(Shape::capsule(cx, cy - r * 0.5f, tipX, tipY, r * 0.14f),
                       Color::rgb(80, 120, 50));
            }
            c.fill(Shape::capsule(cx, cy - r * 0.55f, cx + r * 0.05f, cy - r * 0.95f, r * 0.07f),
                   Color::rgb(90, 90, 40));
            break;
        case FallbackShape::SwissRoll:
            draw(Shape::capsule(cx - r * 0.5f, cy, cx + r * 0.45f, cy, r * 0.48f)
                     .intersected(Shape::rect(cx - r, cy - r, r * 1.45f, r * 2)));
            c.fill(Shape::ellipse(cx + r * 0.45f, cy, r * 0.3f, r * 0.48f), edge);
            c.fill(Shape::ellipse(cx + r * 0.45f, cy, r * 0.26f, r * 0.44f),
                   Color::rgb(245, 235, 215));
            for (float k : {0.3f, 0.62f}) {
                c.fill(Shape::ellipse(cx + r * 0.45f, cy, r * 0.26f * k, r * 0.44f * k)
                           .outline(r * 0.06f),
                       col);
            }
            c.fill(Shape::rect(cx - r * 0.9f, cy + r * 0.5f, r * 1.8f, r * 0.1f, r * 0.05f),
                   Color::rgb(230, 230, 235));
            break;
    }
}

// The emoji fitted into the box (x, y, w, h) of `out` (pixels, aspect kept), centred across and
// either centred or standing on the box's bottom edge, turned by `angle` radians about its
// centre. False when the package has no such picture.
bool _emojiInto(Image& out, const char* utf8, double x, double y, double w, double h, bool standing,
                ShadedEmoji& emoji, double angle = 0) {
    Image g = emoji.picture(utf8);
    if (g.empty()) {
        return false;
    }
    const double k = std::min(w / g.width(), h / g.height());
    const int gw = std::max(1, static_cast<int>(g.width() * k)),
              gh = std::max(1, static_cast<int>(g.height() * k));
    const Image sized = emoji.sized(utf8, gw, gh);
    const double left = x + (w - gw) / 2, top = standing ? y + h - gh : y + (h - gh) / 2;
    if (angle == 0) {
        out.composite(sized, static_cast<int>(left), static_cast<int>(top));
        return true;
    }
    // Destination pixel -> source, about the two centres.
    const double cx = left + gw / 2.0, cy = top + gh / 2.0, cs = std::cos(angle),
                 sn = std::sin(angle);
    out.drawMapped(sized, gw / 2.0 - cs * cx - sn * cy, gh / 2.0 + sn * cx - cs * cy, cs, -sn, sn,
                   cs, 1.0f);
    return true;
}

// What the accent adds round the emoji in a box of w x h pixels (see `Accent`), and the box the
// emoji itself takes (x, y, w, h).
struct AccentLayout {
    double x, y, w, h;
};
AccentLayout _accentLayout(Accent accent, double w, double h) {
    switch (accent) {
        case Accent::Stand:
            return {w * 0.1, 0, w * 0.72, h * 0.72};
        case Accent::EggCup:
            return {w * 0.2, 0, w * 0.6, h * 0.7};
        case Accent::Fanned:
            return {w * 0.3, h * 0.3, w * 0.7, h * 0.7};
        case Accent::Bow:
            return {0, h * 0.22, w, h * 0.78};
        case Accent::Tassel:
            return {w * 0.1, 0, w * 0.8, h * 0.7};
        case Accent::Nerve:
            return {0, 0, w * 0.72, h * 0.72};
        case Accent::None:
            break;
    }
    return {0, 0, w, h};
}

// Draws the accent's own parts behind (`front` false) or before the emoji in its box.
void _drawAccent(Canvas& c, Accent accent, const AccentLayout& box, double scale, bool front) {
    const float x = static_cast<float>(box.x / scale), y = static_cast<float>(box.y / scale),
                w = static_cast<float>(box.w / scale), h = static_cast<float>(box.h / scale);
    const float cx = x + w / 2, bottom = y + h;
    switch (accent) {
        case Accent::Stand: {
            // A brass meridian round the globe, on a stem and a foot.
            const Color brass = Color::rgb(190, 150, 70), dark = Color::rgb(90, 60, 35);
            if (!front) {
                c.fill(Shape::rect(cx - w * 0.06f, bottom - h * 0.05f, w * 0.12f, h * 0.3f), brass);
                c.fill(Shape::ellipse(cx, bottom + h * 0.3f, w * 0.42f, h * 0.08f), dark);
            } else {
                c.fill(Shape::circle(cx, y + h / 2, w * 0.56f)
                           .outline(w * 0.06f)
                           .intersected(Shape::rect(cx, y - h, w * 2, h * 3)),
                       brass);
            }
            break;
        }
        case Accent::EggCup:
            if (front) {
                // A porcelain cup holding the egg's lower third, on a stem and foot.
                const Color china = Color::rgb(90, 125, 190);
                const Shape cup =
                    Shape::polygon({{x - w * 0.05f, bottom - h * 0.32f},
                                    {x + w * 1.05f, bottom - h * 0.32f},
                                    {x + w * 0.8f, bottom + h * 0.08f},
                                    {x + w * 0.2f, bottom + h * 0.08f}})
                        .united(Shape::rect(cx - w * 0.12f, bottom, w * 0.24f, h * 0.2f))
                        .united(Shape::ellipse(cx, bottom + h * 0.3f, w * 0.5f, h * 0.1f));
                c.fill(cup.grown(w * 0.03f), china.shade(-0.5f));
                c.fill(cup, Canvas::linear(x, y, china.shade(0.3f), x + w, bottom, china));
            }
            break;
        case Accent::Bow:
            if (front) {
                const Color ribbon = Color::rgb(150, 35, 45);
                const float knotY = y - h * 0.14f;
                c.fill(Shape::polygon({{cx, knotY},
                                       {cx - w * 0.22f, knotY - h * 0.13f},
                                       {cx - w * 0.22f, knotY + h * 0.13f}})
                           .united(Shape::polygon({{cx, knotY},
                                                   {cx + w * 0.22f, knotY - h * 0.13f},
                                                   {cx + w * 0.22f, knotY + h * 0.13f}}))
                           .united(Shape::rect(cx - w * 0.04f, knotY, w * 0.08f, h * 0.16f)),
                       ribbon);
                c.fill(Shape::circle(cx, knotY, w * 0.05f), ribbon.shade(-0.3f));
            }
            break;
        case Accent::Tassel:
            if (!front) {
                const Color thread = Color::rgb(150, 40, 50);
                c.fill(Shape::capsule(cx, bottom - h * 0.1f, cx, bottom + h * 0.2f, w * 0.03f),
                       thread);
                c.fill(Shape::polygon({{cx - w * 0.05f, bottom + h * 0.18f},
                                       {cx + w * 0.05f, bottom + h * 0.18f},
                                       {cx + w * 0.14f, bottom + h * 0.42f},
                                       {cx - w * 0.14f, bottom + h * 0.42f}}),
                       thread);
                c.fill(Shape::circle(cx, bottom + h * 0.16f, w * 0.06f), Color::rgb(215, 175, 70));
            }
            break;
        case Accent::Nerve:
            if (!front) {
                const Color nerve = Color::rgb(190, 70, 75);
                c.fill(Shape::capsule(x + w * 0.7f, y + h * 0.7f, x + w * 1.0f, y + h * 1.05f,
                                      w * 0.11f),
                       nerve);
                c.fill(Shape::capsule(x + w * 1.0f, y + h * 1.05f, x + w * 1.3f, y + h * 1.3f,
                                      w * 0.07f),
                       nerve.shade(-0.15f));
            }
            break;
        case Accent::Fanned:
        case Accent::None:
            break;
    }
}

// The object alone, upright, fitted into a box of w x h pixels (aspect kept), centred across
// and either centred or standing on the box's bottom edge, with what its accent draws round it.
Image _subject(const ObjectArt& art, int w, int h, double scale, ShadedEmoji& emoji,
               bool standing = false) {
    Image out(w, h);
    if (art.emoji && art.emoji[0] != '\0') {
        const AccentLayout box = _accentLayout(art.accent, w, h);
        Image behind(w, h);
        {
            Canvas c(behind, scale);
            _drawAccent(c, art.accent, box, scale, false);
        }
        out.composite(behind, 0, 0);
        if (art.accent == Accent::Fanned) {
            // A second one behind, turned and up to the left.
            _emojiInto(out, art.emoji, 0, 0, box.w, box.h, false, emoji, -0.35);
        }
        if (_emojiInto(out, art.emoji, box.x, box.y, box.w, box.h,
                       standing && art.accent == Accent::None, emoji,
                       art.accent == Accent::Fanned ? 0.12 : 0)) {
            Canvas c(out, scale);
            _drawAccent(c, art.accent, box, scale, true);
            return out;
        }
        std::fprintf(stderr,
                     "assetgen: the shaded emoji have no picture for \"%s\"; drawing a shape\n",
                     art.name);
        out = Image(w, h);
    }
    Canvas c(out, scale);
    float size = static_cast<float>(std::min(w, h) / scale);
    _drawShape(c, art.shape == FallbackShape::None ? FallbackShape::Circle : art.shape,
               Color::rgb(art.colour.red, art.colour.green, art.colour.blue),
               static_cast<float>(w / scale / 2), static_cast<float>(h / scale / 2), size);
    return out;
}

// A lightness lifted (> 0) or lowered by that share of the way to white or black. The colour
// keeps its chroma and hue: a red thing lifted from a dark ring stays red, not pink or beige.
double _lifted(double l, float shade) {
    return shade >= 0 ? l + (100 - l) * shade : l * (1 + shade);
}

// The level's painted scene at one pixel per point, painted once for every object's check.
const Image& _paintedScene(int level, ShadedEmoji& emoji) {
    // One flag per level lets threads paint different levels at the same time, while those asking
    // for the same level wait for its first painting. The image is not changed afterwards, so the
    // returned reference can be read without a lock.
    static std::array<std::once_flag, LevelTables::kLastLevel + 1> once;
    static std::array<Image, LevelTables::kLastLevel + 1> scenes;
    // Clamped because level indexes both arrays.
    level = std::clamp(level, LevelTables::kFirstLevel, LevelTables::kLastLevel);
    std::call_once(once[level], [&] { scenes[level] = Backgrounds::level(level, 1.0, emoji); });
    return scenes[level];
}

}  // namespace

// How a row's picture is made to sit in its scene once the scene is painted, the same on every
// profile and so found once.
ObjectPictures::Look ObjectPictures::_look(int level, const ObjectInfo& row, ShadedEmoji& emoji) {
    static std::mutex mutex;
    static std::map<std::pair<int, std::string>, Look> found;
    const auto key = std::make_pair(level, std::string(row.name));
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = found.find(key); it != found.end()) {
            return it->second;
        }
    }
    const Look look = _findLook(level, row, emoji);
    std::lock_guard<std::mutex> lock(mutex);
    return found.emplace(key, look).first->second;
}

// A findable object at most a little more colourful than what surrounds it, keeping most of its
// colour (`SceneColour`); the table's decorations keep all of theirs, as the props. Then an
// object as dark as what surrounds it, or as light, is camouflaged rather than hidden: it is
// lightened or darkened, as little as makes it plain against the ring of scene round it.
ObjectPictures::Look ObjectPictures::_findLook(int level, const ObjectInfo& row,
                                               ShadedEmoji& emoji) {
    // The least contrast to its ring, a little less from level to level.
    const double least = 15 - 0.35 * level;
    constexpr std::uint8_t kOpaque = 128;
    Image picture = footprint(level, row, 1.0, emoji);
    const Image& scene = _paintedScene(level, emoji);
    const int left = static_cast<int>(std::lround(row.x)),
              top = static_cast<int>(std::lround(Backgrounds::kHeight - row.y));
    int boxLeft = picture.width(), boxTop = picture.height(), boxRight = -1, boxBottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.data()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >= kOpaque) {
                boxLeft = std::min(boxLeft, x);
                boxTop = std::min(boxTop, y);
                boxRight = std::max(boxRight, x + 1);
                boxBottom = std::max(boxBottom, y + 1);
            }
        }
    }
    Look look;
    if (boxRight < 0) {
        return look;
    }
    const Box box{static_cast<float>(left + boxLeft), static_cast<float>(left + boxRight),
                  static_cast<float>(top + boxTop), static_cast<float>(top + boxBottom)};
    // The table's decorations are props of the scene, in their own full colours.
    if (!row.isObject) {
        return look;
    }
    look.chroma = SceneColour::keptShare(
        SceneColour::objectGain(level), SceneColour::paintedAround(scene, box),
        SceneLight::meanChroma(picture), SceneColour::leastObjectShare(level));
    SceneLight::scaleChroma(picture, look.chroma);

    LabMean own;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* p =
                picture.data() + (static_cast<size_t>(y) * picture.width() + x) * 4;
            if (p[3] >= kOpaque) {
                own.add(Lab::of(p));
            }
        }
    }
    // The ring the eye compares it with: half to once the diagonal of what it covers, round
    // its middle (its square holds more than the thing, the larger the thing the more).
    const double d = std::hypot(box.right - box.left, box.bottom - box.top);
    const double pictureX = (box.left + box.right) / 2.0, pictureY = (box.top + box.bottom) / 2.0;
    LabMean ring;
    for (int y = std::max(0, static_cast<int>(pictureY - d));
         y < std::min<int>(scene.height(), pictureY + d); ++y) {
        for (int x = std::max(0, static_cast<int>(pictureX - d));
             x < std::min<int>(scene.width(), pictureX + d); ++x) {
            const double r = std::hypot(x + 0.5 - pictureX, y + 0.5 - pictureY);
            if (r >= d / 2 && r <= d) {
                ring.add(Lab::of(scene.data() + (static_cast<size_t>(y) * scene.width() + x) * 4));
            }
        }
    }
    const Lab around = ring.value();
    const Lab colour = own.value();
    auto contrastAt = [&](float shade) {
        return Lab{_lifted(colour.l, shade), colour.a, colour.b}.distance(around);
    };
    if (own.count == 0 || contrastAt(0) >= least) {
        return look;
    }
    // Away from the ring's lightness first, so that a dark thing on a dark ring is deepened
    // rather than lifted pale (a chocolate roll stays brown); the other way where that falls
    // short.
    const float away = colour.l < around.l ? -1.0f : 1.0f;
    for (const float direction : {away, -away}) {
        for (float step = 0.08f; step <= 0.56f; step += 0.08f) {
            if (contrastAt(direction * step) >= least) {
                look.shade = direction * step;
                return look;
            }
        }
    }
    look.shade = (around.l < 55 ? 1.0f : -1.0f) * 0.56f;
    return look;
}

// A name without art still gets a picture, so the run goes on with a message instead of stopping.
// The result is a copy because the fallback is built here.
ObjectArt ObjectPictures::artFor(const std::string& name) {
    if (const ObjectArt* art = findObjectArt(name)) {
        return *art;
    }
    std::fprintf(stderr, "assetgen: no object art for \"%s\"; drawing a grey box\n", name.c_str());
    return {"", "", FallbackShape::Box, {150, 150, 150}, 60, Place::Surface};
}

std::string ObjectPictures::pictureName(const std::string& name) {
    const ObjectArt art = artFor(name);
    // What is drawn round it changes its outline: a pair of pumpkins is not one pumpkin.
    const std::string accent =
        art.accent == Accent::None ? "" : " accent " + std::to_string(static_cast<int>(art.accent));
    return (art.emoji && art.emoji[0] ? std::string(art.emoji)
                                      : "shape " + std::to_string(static_cast<int>(art.shape))) +
           accent;
}

double ObjectPictures::drawnShare(int level, const ObjectInfo& row) {
    return _drawnShare(level, sizeInLevel(artFor(row.name), level));
}

double ObjectPictures::turn(int level, const ObjectInfo& row) {
    const ObjectArt art = artFor(row.name);
    // Where this scene puts it, which may not be its usual kind of place (a feather in an
    // inkwell stands; it does not fly).
    const Place place = placeIn(level, art);
    return _turn(level, art, place != Place::Wall && place != Place::Sky);
}

Image ObjectPictures::footprint(int level, const ObjectInfo& row, double scale,
                                ShadedEmoji& emoji) {
    const ObjectArt art = artFor(row.name);
    const int size = sizeInLevel(art, level);
    const int side = pixels(size, scale);
    const Place place = placeIn(level, art);
    const bool standing = place != Place::Wall && place != Place::Sky;
    const double tilt = turn(level, row);
    const double cs = std::cos(tilt), sn = std::sin(tilt);
    // The picture inside its square, drawn smaller than the square the larger the thing is.
    const double margin = footInset(static_cast<float>(size)) * scale;
    const double full = side - 2 * margin;
    int innerPx = std::max(1, static_cast<int>(full * drawnShare(level, row)));
    // A thing in the sky whose square reaches above what every screen shows is drawn smaller,
    // at the square's foot, so that no screen cuts it (the tables fix some such places).
    const double cutOff = Backgrounds::kHeight - placement::StartView::safeArea().top -
                          (Backgrounds::kHeight - row.y);
    const bool lowered = place == Place::Sky && cutOff > 0 && cutOff < size * 0.6;
    if (lowered) {
        innerPx = std::max(1, static_cast<int>(innerPx * (1 - cutOff / size)));
    }
    Image upright = _subject(art, innerPx, innerPx, scale, emoji, standing);
    // Turned, it looks as large as upright, and its turned box and its shadow stay in the
    // square.
    // Never smaller than the smallest thing that is easy to tap.
    Reach reach = _reach(upright, cs, sn);
    const double turnedSide = std::max(reach.right - reach.left, reach.bottom - reach.top);
    if (turnedSide > 0) {
        const double least = std::min(full, kLeastDrawnSide * scale);
        const double fit = std::min(std::max(reach.uprightSide, least), full) / turnedSide;
        if (std::abs(fit - 1) > 0.02) {
            innerPx = std::max(1, static_cast<int>(innerPx * fit));
            upright = _subject(art, innerPx, innerPx, scale, emoji, standing);
            reach = _reach(upright, cs, sn);
        }
    }
    // The scene's light where the thing sits, on the side that faces it once turned.
    SceneLight::apply(upright, level, row.x + size / 2.0f,
                      Backgrounds::kHeight - row.y + size / 2.0f, tilt);
    Image out(side, side);
    const double half = side / 2.0, centre = innerPx / 2.0;
    // Where the picture's centre sits from the square's: a standing thing, turned or not, rests
    // its lowest point where an upright one of the whole inner size would; the lowered picture
    // sits at the square's foot; a turned picture is centred across by what it covers.
    const double across = -(reach.left + reach.right) / 2;
    double drop = 0;
    if (lowered) {
        drop = (side - innerPx) / 2.0 - margin;
    } else if (standing) {
        const double padding = (centre - reach.uprightBottom) * full / innerPx;
        drop = full / 2 - padding - reach.bottom;
    }
    // The shadow falls away from the scene's light, and onto what the thing stands on or
    // hangs against.
    const Point source = lightSource(level);
    const float awayX = row.x + size / 2.0f - source.x,
                awayY = Backgrounds::kHeight - row.y + size / 2.0f - source.y;
    const float away = std::max(1.0f, std::hypot(awayX, awayY));
    const double shadowDx = size * 0.035 * scale * awayX / away,
                 shadowDy = size * (standing ? 0.015 : 0.045) * scale;
    // Destination pixel -> source: rotate back about the centres.
    auto mapped = [&](Image& target, double dx, double dy, float opacity) {
        const double ox = centre - cs * (half + across + dx) - sn * (half + drop + dy);
        const double oy = centre + sn * (half + across + dx) - cs * (half + drop + dy);
        target.drawMapped(upright, ox, oy, cs, -sn, sn, cs, opacity);
    };
    Image shadow(side, side);
    mapped(shadow, shadowDx, shadowDy, 1.0f);
    shadow.tint({0.05f, 0.03f, 0.08f, 1});
    shadow.blur(std::max(1, static_cast<int>(size * 0.025 * scale)));
    out.composite(shadow, 0, 0, 0.45f);
    mapped(out, 0, 0, 1.0f);
    return out;
}

Image ObjectPictures::wholePicture(int level, const ObjectInfo& row, double scale,
                                   ShadedEmoji& emoji) {
    Image out = footprint(level, row, scale, emoji);
    const Look look = _look(level, row, emoji);
    SceneLight::scaleChroma(out, look.chroma);
    if (look.shade != 0) {
        std::uint8_t* p = out.data();
        for (size_t i = 0, n = static_cast<size_t>(out.width()) * out.height(); i < n;
             ++i, p += 4) {
            if (p[3] > 0) {
                Lab c = Lab::of(p);
                c.l = _lifted(c.l, look.shade);
                c.toRgb(p);
            }
        }
    }
    return out;
}

Image ObjectPictures::scenePicture(int level, const ObjectInfo& row, double scale,
                                   ShadedEmoji& emoji) {
    Image out = wholePicture(level, row, scale, emoji);
    if (_hangsFromNail(level, row)) {
        _hangFromNail(out, sizeInLevel(artFor(row.name), level), scale);
    }
    const long left = std::lround(row.x * scale),
               top = std::lround((Backgrounds::kHeight - row.y) * scale);
    for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
        const long propLeft = std::lround(prop.left * scale),
                   propTop = std::lround(prop.top * scale);
        if (!prop.front || propLeft >= left + out.width() || propTop >= top + out.height() ||
            propLeft + pixels(prop.width, scale) <= left ||
            propTop + pixels(prop.height, scale) <= top) {
            continue;
        }
        out.cutBehind(SceneProps::picture(level, prop, scale, emoji),
                      static_cast<int>(propLeft - left), static_cast<int>(propTop - top));
    }
    return out;
}

Image ObjectPictures::thumbnail(const ObjectArt& art, double scale, ShadedEmoji& emoji) {
    int box = pixels(kThumbnailSize, scale);
    // Made from the art alone, without tilt, shadow, the level's light or the readable shade.
    Image full = _subject(art, box, box, scale, emoji);
    // Trim to the visible part, so the thumbnail's size is the object's own.
    Image visible = full.trimmed(0.05f);
    // If no pixel's alpha exceeds 0.05 the trimmed copy is empty, so the full box is returned to
    // keep the size above zero.
    return visible.empty() ? full : visible;
}

bool ObjectPictures::writeLevel(const std::string& folder, int level, double scale,
                                ShadedEmoji& emoji) {
    std::string dir = folder + "/object/" + std::to_string(level) + "/";
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        ObjectArt art = artFor(row.name);
        // Stops at the first failed write, so the remaining rows get no files. File names come
        // from row.filename, while the art is looked up by row.name.
        if (!writeWebp(scenePicture(level, row, scale, emoji), dir + row.filename + ".webp") ||
            !writeWebp(thumbnail(art, scale, emoji), dir + "thumb-" + row.filename + ".webp")) {
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
