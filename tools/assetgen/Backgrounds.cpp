/*
 * Paints the backdrops of the levels and of the menu, from back to front on one Canvas, so that
 * what is filled later covers what came before. A level is either a room or an outdoor scene; its
 * walls or sky come first, then the set pieces, then the supports for the objects that the level's
 * table places, then the darkening at the edges. The pixels then go through
 * SceneColour::enrichBackdrop, and cloths and props are laid on afterwards, so that step does not
 * touch them. Random detail comes from generators seeded from the level's number, so adding or
 * dropping one draw shifts whatever the same generator draws next.
 */
#include "tools/assetgen/Backgrounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/level/LevelTables.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneColour.h"
#include "tools/assetgen/SceneLight.h"
#include "tools/assetgen/SceneProps.h"
#include "tools/assetgen/TitleStyle.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

// Coordinates below are points of a picture W wide and H high, with y growing downwards. The
// output size enters through the scale given to the Canvas, so lengths here need no change for a
// larger or smaller image.
constexpr float W = Backgrounds::kWidth;
constexpr float H = Backgrounds::kHeight;

// Mild texture so flat areas look painted.
Paint _textured(Paint base, std::uint32_t seed, float size, float amount) {
    // The noise and the base paint are copied into the returned paint, which can therefore outlive
    // this call. Noise of 0.5 leaves the base as it is; 0.75 with an amount of 0.06 shades it by
    // 0.25 * 0.06 * 2 = 0.03.
    Noise n(seed);
    return [=](float x, float y) {
        Color c = base(x, y);
        float v = n.fractal(x, y, size, 3) - 0.5f;
        return c.shade(v * amount * 2);
    };
}

// Used both for the trees of _paintOutdoor and for the branches of _paintSupports, so that a
// branch grown to hold an object matches the trunk it leaves.
Color _trunkColour(const Outdoor& o) {
    return o.ground.shade(-0.75f);
}

// A translucent near-black over the whole picture, its opacity taken from the distance shading at
// each point. It darkens only what is already painted, so its place in the order of calls decides
// what keeps its brightness.
void _vignette(Canvas& c, float strength) {
    c.paintAll([=](float x, float y) {
        return Color{0.02f, 0.01f, 0.04f, edgeShade(x, y) * strength};
    });
}

void _lightPool(Canvas& c, Point at, float radius, Color color) {
    c.fill(Shape::circle(at.x, at.y, radius), [=](float x, float y) {
        // The distance runs from 0 at the centre to 1 at the rim, and the squared fall-off brings
        // the light to nothing exactly there, so no edge shows. An alpha of 0.28 is 0.07 half way
        // out. The radius is a divisor and must not be 0.
        float d = std::sqrt((x - at.x) * (x - at.x) + (y - at.y) * (y - at.y)) / radius;
        return color.withAlpha(color.a * (1 - d) * (1 - d));
    });
}

// ---- indoor pieces ----

void _paintWall(Canvas& c, const Room& r, std::uint32_t seed) {
    // The wall is darkest under the ceiling and reaches its own colour at floorY. This first coat
    // covers the whole canvas, floor included, because _paintFloor comes later and hides the part
    // below floorY.
    Color top = r.wallColor.shade(-0.25f), mid = r.wallColor;
    c.paintAll(_textured(Canvas::linear(0, 0, top, 0, r.floorY, mid), seed, 40, 0.06f));
    // Lines dark enough to read as painted pattern, not as a flat wash.
    Color line = r.wallColor.shade(-0.4f).withAlpha(0.8f);
    // Patterns need not stop at the floor line: bricks darken the whole canvas first, and the last
    // row of a pattern may hang below floorY. The skirting and the floor painted afterwards cover
    // the overrun.
    switch (r.wall) {
        case Wall::Stripes:
            for (float x = 0; x < W; x += 70) {
                c.fill(Shape::rect(x, 0, 26, r.floorY), r.wallColor.shade(0.2f).withAlpha(0.8f));
                c.fill(Shape::rect(x + 30, 0, 3, r.floorY), line);
                // Stars on neighbouring stripes are staggered by half their spacing of 70: the
                // stripe at x = 0 starts at 40, the one at 70 starts at 75, the one at 140 at 40
                // again. The bound keeps their centres above the rail, which lies 150 over the
                // floor.
                for (float y = 40 + std::fmod(x, 140.0f) / 2; y < r.floorY - 150; y += 70) {
                    c.fill(Shape::star(x + 13, y, 8, 3, 4, 0, 1), line.withAlpha(0.6f));
                }
            }
            break;
        case Wall::Damask:
            for (float y = 30; y < r.floorY; y += 80) {
                // Odd rows move right by 45, half the spacing of 90: y = 30 gives row 0 and no
                // shift, y = 110 gives row 1 and a shift of 45. Running on to W + 45 lets motifs
                // cut by the right edge still show their left half.
                for (float x = (static_cast<int>(y / 80) % 2) * 45; x < W + 45; x += 90) {
                    c.fill(Shape::star(x, y, 22, 8, 4, 0, 2), line);
                    c.fill(Shape::star(x, y, 12, 4, 4, 0.785f, 1), r.wallColor.shade(0.2f));
                    c.fill(Shape::circle(x, y, 4), r.wallColor.shade(0.3f));
                }
            }
            break;
        case Wall::Bricks: {
            // This dark coat is the mortar. Bricks of 76 by 30 are laid in cells of 80 by 34,
            // which leaves joints of 4 points where it shows through.
            c.paintAll(Canvas::solid(r.wallColor.shade(-0.45f).withAlpha(0.85f)));
            Noise n(seed + 7);
            for (int row = 0; row * 34 < r.floorY; ++row) {
                float y = row * 34.0f;
                // Odd rows start 40 points to the left, half a brick, so the joints of one row
                // fall over the middle of the bricks below.
                for (float x = (row % 2) * -40.0f; x < W; x += 80) {
                    // One noise value for a whole brick gives it a single flat tone. A value of
                    // 0.9 becomes 0.4, and the brick is shaded by 0.4 * 0.7 = 0.28.
                    float v = n.lattice(static_cast<int>(x), row) - 0.5f;
                    c.fill(Shape::rect(x + 2, y + 2, 76, 30, 3), r.wallColor.shade(v * 0.7f));
                }
            }
            break;
        }
        case Wall::Tiles:
            for (float y = 0; y < r.floorY; y += 56) {
                for (float x = 0; x < W; x += 56) {
                    // Glazed tiles, no two neighbours quite alike.
                    const bool odd = (static_cast<int>(x / 56) + static_cast<int>(y / 56)) % 2;
                    // The parity of column plus row makes a chequer of light and dark tiles. Each
                    // tile is 52 wide in a cell of 56, so 4 points of the textured wall are left
                    // between two of them as grout.
                    c.fill(Shape::rect(x + 2, y + 2, 52, 52, 5),
                           r.wallColor.shade(odd ? 0.22f : -0.1f));
                    c.fill(Shape::rect(x + 2, y + 2, 52, 52, 5).outline(1.5f), line);
                }
            }
            break;
        case Wall::Planks: {
            Noise n(seed + 3);
            for (float x = 0; x < W; x += 64) {
                // Taken once for a board, this sets its overall tone; the grain below only varies
                // around it, so that neighbouring boards stay distinct.
                float v = n.lattice(static_cast<int>(x), 1) - 0.5f;
                Paint grain = [=](float px, float py) {
                    // The sine repeats about every 126 points down the board (2 * pi / 0.05). The
                    // noise shifts its phase quickly across the board and slowly along it, which
                    // bends the bands into uneven grain.
                    float g = std::sin((py * 0.05f + n.value(px * 0.05f, py * 0.004f) * 6.0f));
                    return r.wallColor.shade(v * 0.5f + g * 0.12f);
                };
                c.fill(Shape::rect(x + 1, 0, 62, r.floorY), grain);
                c.fill(Shape::rect(x, 0, 2, r.floorY), line);
            }
            break;
        }
        case Wall::Plaster:
            c.paintAll(_textured(Canvas::solid(r.wallColor.withAlpha(0.0f)), seed, 12, 0.1f));
            for (int i = 0; i < 9; ++i) {
                // Each patch has a generator of its own, so a change in how many numbers one patch
                // draws leaves the others where they are.
                Random rnd(seed + i);
                float x = rnd.uniform(50, W - 50), y = rnd.uniform(40, r.floorY - 60);
                c.fill(Shape::ellipse(x, y, rnd.uniform(30, 70), rnd.uniform(14, 30)),
                       r.wallColor.shade(-0.12f).withAlpha(0.35f));
            }
            break;
    }
    // Skirting and a rail along the wall's foot.
    c.fill(Shape::rect(0, r.floorY - 150, W, 10), r.wallColor.shade(-0.35f));
    c.fill(Shape::rect(0, r.floorY - 140, W, 140),
           Canvas::linear(0, r.floorY - 140, r.wallColor.shade(-0.3f), 0, r.floorY,
                          r.wallColor.shade(-0.45f)));
    // Panels of 150 every 180 leave 30 between them. They span 124 to 24 points above the floor
    // line, which keeps them inside the panelling of 140 and clear of the skirting board of 18
    // that is filled last.
    for (float x = 30; x < W; x += 180) {
        c.fill(Shape::rect(x, r.floorY - 124, 150, 100, 6).outline(4),
               r.wallColor.shade(-0.55f).withAlpha(0.6f));
    }
    c.fill(Shape::rect(0, r.floorY - 18, W, 18), r.wallColor.shade(-0.6f));
}

void _paintFloor(Canvas& c, const Room& r, std::uint32_t seed) {
    float top = r.floorY;
    Color near = r.floorColor.shade(0.08f), far = r.floorColor.shade(-0.35f);
    Shape area = Shape::rect(0, top, W, H - top);
    c.fill(area, _textured(Canvas::linear(0, top, far, 0, H, near), seed, 30, 0.08f));
    Color seam = r.floorColor.shade(-0.5f).withAlpha(0.7f);
    // Planks and chequers share this point, 500 above the floor's back edge and half way across.
    // Its height sets how strongly the lines converge: further up makes the floor look flatter to
    // the eye, nearer makes it rush away.
    float vx = W / 2, vy = top - 500;  // vanishing point above the wall
    switch (r.floor) {
        case Floor::Planks:
            for (float x = -1400; x < W + 1400; x += 110) {
                // The share of a seam's sideways distance that is left at the wall. For a floor
                // 300 deep it is 500 / 800 = 0.625, so a seam that meets the lower edge 400 points
                // right of the centre leaves the wall at 250. Because the seams close up towards
                // the wall, the loop starts and ends far outside the picture, or the back corners
                // would stay bare.
                float t0 = (top - vy) / (H - vy);
                float xTop = vx + (x - vx) * t0;
                c.fill(Shape::capsule(xTop, top, x, H, 1.2f), seam);
            }
            // The cross joints spread out towards the viewer, each gap a quarter larger than the
            // last: 30, 56 and 88.5 points below the wall for the first three.
            for (float y = top + 30, step = 26; y < H; y += step, step *= 1.25f) {
                c.fill(Shape::rect(0, y, W, 1.5f), seam.withAlpha(0.35f));
            }
            break;
        case Floor::Checker: {
            std::vector<float> rows;
            // Testing against H + step rather than H makes the last stored row lie past the lower
            // edge, so the final band of squares reaches the bottom of the picture.
            for (float y = top, step = 24; y < H + step; y += step, step *= 1.22f) {
                rows.push_back(y);
            }
            for (size_t i = 0; i + 1 < rows.size(); ++i) {
                for (int k = -16; k < 16; ++k) {
                    // Comparing with 0 matters since k runs below zero: in C++ -1 % 2 is -1, so a
                    // test for 1 would miss the odd columns left of the centre.
                    if ((k + static_cast<int>(i)) % 2 != 0) {
                        continue;
                    }
                    auto at = [&](float y, int col) {
                        // Squares are 120 wide at the lower edge and shrink in proportion to their
                        // distance from the vanishing point; on a floor 300 deep they are 75 wide
                        // at the wall.
                        float t = (y - vy) / (H - vy);
                        return vx + (col * 120.0f) * t;
                    };
                    c.fill(Shape::polygon({{at(rows[i], k), rows[i]},
                                           {at(rows[i], k + 1), rows[i]},
                                           {at(rows[i + 1], k + 1), rows[i + 1]},
                                           {at(rows[i + 1], k), rows[i + 1]}}),
                           r.floorColor.shade(-0.45f).withAlpha(0.8f));
                }
            }
            break;
        }
        case Floor::Stone: {
            Random rnd(seed);
            for (float y = top + 6, step = 30; y < H; y += step, step *= 1.25f) {
                // Each course begins up to 80 points outside the picture, which keeps the upright
                // joints of successive courses out of line.
                float x = -rnd.uniform(0, 80);
                while (x < W) {
                    // Stones widen towards the viewer along with the growing courses: a draw of
                    // 120 is 132 wide 200 points below the wall, by a factor of 0.6 + 0.5. The
                    // factor stays above 0.6, so x always advances and the loop ends.
                    float w = rnd.uniform(90, 170) * (0.6f + (y - top) / 400);
                    c.fill(Shape::rect(x + 3, y + 2, w - 6, step - 4, 6),
                           r.floorColor.shade(rnd.uniform(-0.15f, 0.12f)));
                    x += w;
                }
            }
            break;
        }
    }
    // A rug where the room has one.
    if (r.rug) {
        // The rug goes over the finished floor pattern and under the furniture, which _paintRoom
        // adds later. Its tones come from the room's light, not from the floor, so it stands out
        // against the boards.
        const Point at = *r.rug;
        c.fill(Shape::ellipse(at.x, at.y, 360, 70), r.light.shade(-0.55f).withAlpha(0.45f));
        c.fill(Shape::ellipse(at.x, at.y, 340, 62).outline(5),
               r.light.shade(-0.2f).withAlpha(0.35f));
    }
}

// Fills a shelf from left to right with spines standing on `bottom`, between 60 and 100 per cent
// of maxH tall. The widths are fixed in points, so a scaled bookcase gets books of scaled height
// only.
void _books(Canvas& c, float x0, float x1, float bottom, float maxH, std::uint32_t seed) {
    Random rnd(seed);
    static const Color spines[] = {Color::rgb(120, 40, 40), Color::rgb(40, 70, 110),
                                   Color::rgb(60, 100, 60), Color::rgb(140, 110, 50),
                                   Color::rgb(90, 50, 100), Color::rgb(110, 80, 60)};
    // The header has no increment because both paths move x themselves: a gap of 15 to 40 about
    // one time in eight, otherwise the book and one point of air. The last book starts left of x1
    // - 10 and is at most 18 wide, so it can pass x1 by less than 8.
    for (float x = x0; x < x1 - 10;) {
        float w = rnd.uniform(9, 18), h = rnd.uniform(maxH * 0.6f, maxH);
        if (rnd.uniform() < 0.12f) {
            x += rnd.uniform(15, 40);
            continue;
        }
        Color col = spines[rnd.next() % 6].shade(-0.25f);
        c.fill(Shape::rect(x, bottom - h, w, h, 1.5f), col);
        c.fill(Shape::rect(x + 1, bottom - h + 8, w - 2, 3), col.shade(0.35f).withAlpha(0.7f));
        x += w + 1;
    }
}

void _jars(Canvas& c, float x0, float x1, float bottom, const Color& tone, std::uint32_t seed) {
    Random rnd(seed);
    // The margin of 30 equals the widest jar, so none stands past x1.
    for (float x = x0 + 10; x < x1 - 30; x += rnd.uniform(40, 80)) {
        float w = rnd.uniform(18, 30), h = rnd.uniform(26, 46);
        Color col = tone.shade(rnd.uniform(-0.2f, 0.1f)).withAlpha(0.85f);
        c.fill(Shape::rect(x, bottom - h, w, h, 6), col);
        c.fill(Shape::rect(x + w * 0.2f, bottom - h - 6, w * 0.6f, 8, 2), col.shade(-0.3f));
        // The glint is 12 shorter than the jar; with jars at least 26 high it is never less than
        // 14 long.
        c.fill(Shape::rect(x + 3, bottom - h + 5, 3, h - 12, 1.5f), Color{1, 1, 1, 0.18f});
    }
}

// The colours a set piece is painted in: the room's or the scene's.
struct Palette {
    Color wood, dark, cloth, light, wall;
};

// The values go in by position, in the order in which Palette declares its colours, so reordering
// the struct silently recolours the furniture. Indoors the wood follows the floor and the cloth
// follows the lamp's light.
Palette _paletteOf(const Room& r) {
    return {r.floorColor.shade(-0.35f), r.floorColor.shade(-0.6f), r.light.shade(-0.45f), r.light,
            r.wallColor};
}

// Outdoors the timber has fixed tones, while cloth, light and wall are drawn from the sky and the
// ground, so that one drawing of a piece suits either kind of scene.
Palette _paletteOf(const Outdoor& o) {
    return {Color::rgb(105, 78, 52), Color::rgb(60, 42, 30),
            Color::mix(o.skyHorizon, Color::rgb(150, 40, 40), 0.6f).shade(-0.2f), o.skyHorizon,
            Color::mix(o.ground, Color::rgb(130, 130, 140), 0.6f)};
}

// A set piece's own coordinates: dx from its centre and heights above its base, at its scale.
struct PieceFrame {
    float cx, base, k;
    float x(float dx) const { return cx + dx * k; }
    // Heights grow upwards while the picture's y grows downwards, hence the minus. With a base of
    // 700 and a scale of 0.5, a height of 200 lands at y = 600, and a negative height lies below
    // the base.
    float y(float h) const { return base - h * k; }
    // A box whose left edge is at dx and whose top is h above the base, w wide and d deep down.
    Shape rect(float dx, float h, float w, float d, float radius = 0) const {
        return Shape::rect(x(dx), y(h), w * k, d * k, radius * k);
    }
    // Points are given as dx and height, like the other shapes of the frame, not in scene
    // coordinates.
    Shape polygon(std::initializer_list<Point> local) const {
        std::vector<Point> points;
        for (Point p : local) {
            points.push_back({x(p.x), y(p.y)});
        }
        return Shape::polygon(std::move(points));
    }
    Shape circle(float dx, float h, float r) const { return Shape::circle(x(dx), y(h), r * k); }
    Shape ellipse(float dx, float h, float rx, float ry) const {
        return Shape::ellipse(x(dx), y(h), rx * k, ry * k);
    }
    Shape line(float dx0, float h0, float dx1, float h1, float r) const {
        return Shape::capsule(x(dx0), y(h0), x(dx1), y(h1), r * k);
    }
};

// The seams between the boards of a wooden face (or the joints of a stone one), every `pitch`
// points down the box whose left edge is at dx and top h above the base, and a knot here and
// there: what a painter adds so that a plain face reads as made of something.
void _boards(Canvas& c, const PieceFrame& P, float dx, float h, float w, float d, float pitch,
             const Color& face, std::uint32_t seed) {
    Random rnd(seed);
    const Color seam = face.shade(-0.45f).withAlpha(0.8f);
    // A cabinet face with its top at 220, a depth of 230 and a pitch of 24 gets seams at 196, 172
    // and so on down to 4. The margin of 4 stops a seam from doubling the lower edge. The pitch
    // must be above 0, or the loop would not end.
    for (float y = h - pitch; y > h - d + 4; y -= pitch) {
        c.fill(P.rect(dx + 2, y, w - 4, 1.6f), seam);
        // Boards end at staggered butt joints.
        const float joint = dx + rnd.uniform(0.2f, 0.8f) * w;
        // The joint belongs to the board above this seam, so it starts one pitch higher and runs
        // down to it. The knot below sits in the middle of that same board.
        c.fill(P.rect(joint, y + pitch, 1.6f, pitch), seam);
        if (rnd.uniform() < 0.35f) {
            c.fill(P.ellipse(dx + rnd.uniform(0.15f, 0.85f) * w, y + pitch / 2, 4, 2),
                   face.shade(-0.35f));
        }
    }
}

void _furniture(Canvas& c, const Palette& pal, const SetPiece& piece, float floorY,
                std::uint32_t seed) {
    // A base of 0 or less means that the piece stands on the scene's floor line; a positive one
    // puts it at that y, nearer the viewer or further back.
    const PieceFrame P{piece.x, piece.base > 0 ? piece.base : floorY, piece.scale};
    const float k = P.k;
    // Where a case takes its tops and pegs from the outline, the painted board moves when the
    // outline does. The plain numbers in the same case do not follow, so a change to an outline
    // needs a look at the matching case here.
    const FurnitureOutline outline = outlineOf(piece.kind);
    const Color wood = pal.wood, dark = pal.dark;
    const Color shadow{0, 0, 0, 0.45f};
    const Color brass = Color::rgb(200, 165, 80), iron = Color::rgb(45, 45, 52);
    // Every piece stands on its own shadow.
    c.fill(Shape::ellipse(P.cx, P.base - 2, outline.halfWidth * k * 1.05f, 10 * k),
           Color{0.02f, 0.01f, 0.03f, 0.35f});
    // Within a case the order of the fills is the depth order: the shadow first, then the body,
    // then boards, fittings and whatever overlaps them.
    switch (piece.kind) {
        case Furniture::Bookcase: {
            Shape body = P.rect(-140, 520, 280, 540, 4);
            c.shadow(body, 10, 6, 14, shadow);
            c.fill(body, Canvas::linear(P.x(-140), 0, wood, P.x(140), 0, wood.shade(-0.3f)));
            c.fill(P.rect(-126, 500, 252, 500), dark);
            // The front entry of tops is the cap, painted last over the body, so the shelves start
            // at index 1. Books go in before their board and stand on its height. Each shelf gets
            // its own seed, or all would hold the same row of books.
            for (size_t i = 1; i < outline.tops.size(); ++i) {
                const FurnitureTop& board = outline.tops[i];
                _books(c, P.x(-122), P.x(122), P.y(board.height), 80 * k,
                       seed + static_cast<std::uint32_t>(i - 1));
                c.fill(P.rect(-board.halfWidth, board.height, 2 * board.halfWidth, 10),
                       wood.shade(0.1f));
            }
            const FurnitureTop& cap = outline.tops.front();
            c.fill(P.rect(-cap.halfWidth, cap.height, 2 * cap.halfWidth, 26, 3), wood.shade(0.12f));
            break;
        }
        case Furniture::Cabinet: {
            Shape body = P.rect(-120, 220, 240, 230, 6);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body,
                   Canvas::linear(0, P.y(220), wood.shade(0.1f), 0, P.base, wood.shade(-0.2f)));
            _boards(c, P, -120, 220, 240, 230, 24, wood, seed);
            for (int i = 0; i < 2; ++i) {
                // The two doors span -108 to -4 and 4 to 108, which leaves a gap of 8 in the
                // middle; the knobs at -12 and 12 sit on either side of it.
                c.fill(P.rect(-108 + i * 112, 196, 104, 180, 5).outline(4 * k), dark);
                c.fill(P.circle(-12 + i * 24, 110, 5), brass);
            }
            const FurnitureTop& top = outline.tops.front();
            c.fill(P.rect(-top.halfWidth, top.height, 2 * top.halfWidth, 18, 4), wood.shade(0.2f));
            break;
        }
        case Furniture::Table: {
            const FurnitureTop& board = outline.tops.front();
            Shape top = P.rect(-board.halfWidth, board.height, 2 * board.halfWidth, 22, 5);
            c.shadow(top, 0, 70 * k, 20 * k, shadow);
            c.fill(P.rect(-190, 112, 20, 112), dark);
            c.fill(P.rect(170, 112, 20, 112), dark);
            c.fill(P.rect(-200, 110, 400, 24), wood.shade(-0.15f));
            // The shading runs from 130 to 108, which fits a board 22 thick at a height of 130.
            // The board itself is placed from the outline, so these two numbers have to move with
            // it.
            c.fill(top, Canvas::linear(0, P.y(130), wood.shade(0.25f), 0, P.y(108), wood));
            break;
        }
        case Furniture::Fireplace: {
            Shape body = P.rect(-190, 300, 380, 300, 4);
            c.shadow(body, 8, 6, 14, shadow);
            c.fill(body, _textured(Canvas::solid(Color::rgb(120, 110, 105)), seed, 10, 0.12f));
            const FurnitureTop& mantel = outline.tops.front();
            c.fill(P.rect(-mantel.halfWidth, mantel.height, 2 * mantel.halfWidth, 30, 4),
                   Color::rgb(90, 80, 78));
            Shape mouth = P.rect(-120, 200, 240, 200, 90).intersected(P.rect(-120, 200, 240, 200));
            c.fill(mouth, Color::rgb(25, 15, 12));
            // The glow lies over the dark mouth and under the flames, and also spills onto the
            // stone around, since its radius of 150 is wider than the opening's half of 120.
            _lightPool(c, {P.cx, P.y(40)}, 150 * k, Color::rgb(255, 150, 60, 0.8f));
            for (int i = 0; i < 5; ++i) {
                // The middle flame is the tallest: the lengths are 20, 28, 36, 28 and 20 from left
                // to right. The green falls from 190 to 150 on the way, which makes the right side
                // redder. The log is filled afterwards and hides their feet.
                c.fill(Shape::star(P.x(-60 + i * 30), P.y(50), (36 - std::abs(i - 2) * 8) * k,
                                   10 * k, 3, 0, 4 * k),
                       Color::rgb(255, 190 - i * 10, 70, 0.85f));
            }
            c.fill(P.rect(-90, 26, 180, 20, 8), Color::rgb(70, 40, 25));
            break;
        }
        case Furniture::Armchair: {
            const Color cloth = pal.cloth;
            Shape back = P.rect(-110, 260, 220, 200, 60);
            c.shadow(back, 10, 40 * k, 16, shadow);
            c.fill(back, Canvas::linear(0, P.y(260), cloth.shade(0.15f), 0, P.y(60), cloth));
            const FurnitureTop& seat = outline.tops.front();
            c.fill(P.rect(-seat.halfWidth, seat.height, 2 * seat.halfWidth, 90, 30),
                   cloth.shade(-0.1f));
            c.fill(P.rect(-150, 160, 50, 130, 22), cloth.shade(0.05f));
            c.fill(P.rect(100, 160, 50, 130, 22), cloth.shade(0.05f));
            c.fill(P.rect(-130, 40, 16, 40, 4), dark);
            c.fill(P.rect(114, 40, 16, 40, 4), dark);
            break;
        }
        case Furniture::Barrels:
            // One barrel for each top of the outline. The hoops have fixed heights, the upper one
            // reaching 135, so a barrel with a lower top would wear its hoop in the air.
            for (const FurnitureTop& top : outline.tops) {
                Shape body = P.rect(top.dx - top.halfWidth, top.height, 2 * top.halfWidth,
                                    top.height - 10, 30);
                c.shadow(body, 6, 4, 10, shadow);
                c.fill(body, Canvas::linear(P.x(top.dx - 50), 0, wood.shade(-0.2f),
                                            P.x(top.dx + 50), 0, wood.shade(0.1f)));
                for (float h : {40.0f, 130.0f}) {
                    c.fill(P.rect(top.dx - 50, h + 5, 100, 9), Color::rgb(60, 60, 65));
                }
            }
            break;
        case Furniture::Arch: {
            Shape door = P.rect(-110, 380, 220, 390, 110).intersected(P.rect(-110, 380, 220, 380));
            // Filling a grown copy first and the opening over it leaves a border of 16 at the
            // piece's scale, with no outline to draw.
            c.fill(door.grown(16 * k), pal.wall.shade(-0.4f));
            c.fill(door, Canvas::linear(0, P.y(380), Color::rgb(20, 18, 30), 0, P.base,
                                        Color::rgb(45, 35, 40)));
            break;
        }
        case Furniture::Clock: {
            Shape body = P.rect(-outline.halfWidth, outline.height, 2 * outline.halfWidth,
                                outline.height + 10, 10);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body, Canvas::linear(P.x(-50), 0, wood, P.x(50), 0, wood.shade(-0.3f)));
            c.fill(P.circle(0, 400, 38), Color::rgb(230, 220, 190));
            c.fill(P.circle(0, 400, 38).outline(4 * k), brass);
            c.fill(P.line(0, 400, 0, 425, 2), dark);
            c.fill(P.line(0, 400, 18, 392, 2), dark);
            c.fill(P.rect(-30, 330, 60, 250, 26), Color::rgb(30, 22, 20));
            c.fill(P.circle(10, 130, 16), brass);
            break;
        }
        case Furniture::Curtains:
            for (int side : {-1, 1}) {
                // Only the distance from the centre follows the scale; the widths, the rod and the
                // upper edge at y = 20 are in plain points. At scale 1 the left curtain hangs from
                // -220 to -80 and narrows to -210 to -130 at its hem, drifting outwards as if
                // drawn aside.
                const float x = P.cx + side * 150 * k;
                const Color cloth = pal.light.shade(-0.5f);
                Paint folds = [=](float px, float py) {
                    return cloth.shade(std::sin(px * 0.22f) * 0.12f + (py / H) * -0.1f);
                };
                c.fill(Shape::polygon({{x - 70, 20},
                                       {x + 70, 20},
                                       {x + 40 + side * 20, P.base - 40},
                                       {x - 40 + side * 20, P.base - 40}}),
                       folds);
            }
            c.fill(Shape::rect(P.cx - 260, 12, 520, 14, 7), Color::rgb(150, 120, 60));
            break;
        case Furniture::Counter: {
            // The pan rail on the wall, its pans and ladles hung on its hooks.
            const FurnitureTop& rail = outline.pegs.front();
            c.fill(P.rect(-rail.halfWidth - 20, rail.height + 4, 2 * rail.halfWidth + 40, 8, 4),
                   iron);
            Random rnd(seed);
            // Steps of at least 70 keep pans of a radius of 30 or less from touching. A skipped
            // place still takes its step, so the gaps fall anywhere along the rail.
            for (float dx = -rail.halfWidth + 10; dx < rail.halfWidth; dx += rnd.uniform(70, 110)) {
                if (rnd.uniform() < 0.45f) {
                    continue;  // room on the rail for what the level hangs there
                }
                const float r = rnd.uniform(20, 30);
                c.fill(P.line(dx, rail.height, dx, rail.height - 40, 2), iron);
                c.fill(P.circle(dx, rail.height - 40 - r, r), Color::rgb(70, 60, 58));
                c.fill(P.circle(dx - r * 0.2f, rail.height - 40 - r * 0.8f, r * 0.55f),
                       Color::rgb(120, 100, 90, 0.5f));
            }
            Shape body = P.rect(-280, 200, 560, 200, 4);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body,
                   Canvas::linear(0, P.y(200), wood.shade(0.05f), 0, P.base, wood.shade(-0.25f)));
            _boards(c, P, -280, 200, 560, 200, 20, wood, seed);
            for (int i = 0; i < 4; ++i) {
                // Four fronts of 124 every 134 cover -266 to 260 with 10 between them. Each handle
                // is 44 wide from 40 inside the edge, which centres it on its drawer.
                c.fill(P.rect(-266 + i * 134, 160, 124, 56, 4).outline(3 * k), dark);
                c.fill(P.rect(-226 + i * 134, 134, 44, 8, 4), brass);
                c.fill(P.rect(-266 + i * 134, 92, 124, 82, 4).outline(3 * k), dark);
            }
            c.fill(P.rect(-290, 214, 580, 18, 3), Color::rgb(190, 185, 175));
            break;
        }
        case Furniture::LongTable: {
            // A white cloth over the board, hanging in folds at the front, and plates laid.
            const Color cloth = Color::mix(Color::rgb(235, 230, 220), pal.light, 0.2f);
            for (float dx : {-380.0f, 360.0f}) {
                c.fill(P.rect(dx, 40, 20, 40), dark);
            }
            Shape top = P.rect(-420, 125, 840, 16, 4);
            c.shadow(top, 0, 60 * k, 18 * k, shadow);
            c.fill(P.polygon({{-424, 125}, {424, 125}, {432, 45}, {-432, 45}}),
                   [=](float px, float py) {
                       // A paint receives scene coordinates, so the cloth's upper edge is
                       // subtracted and the result divided by its drop of 80 at scale: the shade
                       // goes from 0 at the table's edge to -0.2 at the hem. The sine adds a fold
                       // about every 70 points.
                       return cloth.shade(std::sin(px * 0.09f) * 0.08f -
                                          0.2f * (py - (P.base - 125 * k)) / (80 * k));
                   });
            c.fill(top, cloth.shade(0.08f));
            for (float dx = -360; dx <= 360; dx += 120) {
                c.fill(P.ellipse(dx, 128, 30, 6), Color::rgb(245, 245, 240));
                c.fill(P.ellipse(dx, 128, 19, 3.5f), Color::rgb(220, 215, 205));
            }
            break;
        }
        case Furniture::Sofa: {
            const Color cloth = pal.cloth.shade(0.05f);
            Shape back = P.rect(-200, 230, 400, 150, 40);
            c.shadow(back, 10, 30 * k, 16, shadow);
            // From here on the order builds the sofa towards the viewer: back, its seams, seat,
            // then the arms, which cover the ends of the seat.
            c.fill(back, Canvas::linear(0, P.y(230), cloth.shade(0.15f), 0, P.y(80), cloth));
            for (int i = 0; i < 3; ++i) {
                c.fill(P.line(-130 + i * 130, 210, -130 + i * 130, 120, 1.5f),
                       cloth.shade(-0.3f).withAlpha(0.6f));
            }
            c.fill(P.rect(-165, 105, 330, 70, 20), cloth.shade(-0.08f));
            c.fill(P.rect(-220, 150, 58, 120, 24), cloth.shade(0.08f));
            c.fill(P.rect(162, 150, 58, 120, 24), cloth.shade(0.08f));
            for (float dx : {-190.0f, 176.0f}) {
                c.fill(P.rect(dx, 30, 14, 30, 3), dark);
            }
            break;
        }
        case Furniture::Desk: {
            Shape top = P.rect(-200, 150, 400, 20, 4);
            c.shadow(P.rect(-190, 150, 380, 150), 8, 6, 12, shadow);
            c.fill(P.rect(-190, 132, 120, 132, 3), wood.shade(-0.1f));
            c.fill(P.rect(70, 132, 120, 132, 3), wood.shade(-0.1f));
            _boards(c, P, -190, 132, 120, 132, 18, wood.shade(-0.1f), seed);
            _boards(c, P, 70, 132, 120, 132, 18, wood.shade(-0.1f), seed + 1);
            c.fill(P.rect(-70, 132, 140, 40, 2), wood.shade(-0.25f));
            for (int side : {-1, 1}) {
                for (int i = 0; i < 3; ++i) {
                    // Three drawers on each side at heights of 124, 82 and 40, each 36 deep in a
                    // pitch of 42. The lowest ends 4 above the floor, and the knob lies at the
                    // middle of its drawer, 18 below the top.
                    c.fill(P.rect(side < 0 ? -182 : 78, 124 - i * 42, 104, 36, 3).outline(2.5f * k),
                           dark);
                    c.fill(P.circle(side < 0 ? -130 : 130, 106 - i * 42, 4), brass);
                }
            }
            // The middle drawer pulled half out.
            c.fill(P.rect(-62, 100, 124, 30, 2), wood.shade(0.05f));
            c.fill(P.rect(-62, 100, 124, 5, 2), wood.shade(0.3f));
            // The desk top is filled last because it reaches down to 130 and has to cover the
            // upper edges of both pedestals, which stand at 132.
            c.fill(top, Canvas::linear(0, P.y(150), wood.shade(0.25f), 0, P.y(130), wood));
            break;
        }
        case Furniture::GlobeStand: {
            c.fill(P.line(0, 10, 0, 120, 6), dark);
            for (int side : {-1, 1}) {
                c.fill(P.line(0, 20, side * 60, 0, 5), dark);
            }
            c.fill(P.circle(0, 170, 56),
                   Canvas::radial(P.x(-18), P.y(188), 70 * k, Color::rgb(120, 170, 160),
                                  Color::rgb(40, 80, 90)));
            Noise land(seed);
            // Land shows only where the noise passes 0.55; elsewhere an alpha of 0 leaves the sea
            // of the ball below. The radius is 2 smaller than the ball's, so a rim of sea always
            // remains.
            c.fill(P.circle(0, 170, 54), [&](float x, float y) {
                return Color::rgb(150, 130, 70,
                                  land.fractal(x, y, 18 * k, 2) > 0.55f ? 0.8f : 0.0f);
            });
            c.fill(Shape::ellipse(P.x(0), P.y(170), 66 * k, 66 * k).outline(5 * k), brass);
            break;
        }
        case Furniture::Telescope: {
            for (float dx : {-60.0f, 0.0f, 60.0f}) {
                c.fill(P.line(0, 150, dx, 0, 3.5f), dark);
            }
            // The tube on its mount, pointing up at the window, with its rings and eyepiece.
            c.fill(P.line(0, 150, 0, 178, 4), iron);
            c.fill(P.line(-75, 165, 85, 232, 8), brass);
            c.fill(P.line(-75, 165, -45, 178, 10), brass.shade(-0.25f));
            c.fill(P.line(55, 220, 88, 234, 11), brass.shade(0.15f));
            c.fill(P.line(-95, 158, -75, 165, 4), iron);
            c.fill(P.ellipse(90, 236, 4, 10), Color::rgb(30, 35, 45));
            c.fill(P.circle(0, 178, 6), iron);
            break;
        }
        case Furniture::Trunk: {
            Shape body = P.rect(-125, 125, 250, 125, 10);
            c.shadow(body, 6, 4, 10, shadow);
            c.fill(body,
                   Canvas::linear(0, P.y(125), wood.shade(0.1f), 0, P.base, wood.shade(-0.3f)));
            // The boards start at 95 because the lid fills 125 down to 95 and has no seams of its
            // own.
            _boards(c, P, -125, 95, 250, 95, 19, wood, seed);
            c.fill(P.rect(-125, 125, 250, 30, 10), wood.shade(0.18f));
            for (float dx : {-95.0f, 80.0f}) {
                c.fill(P.rect(dx, 125, 15, 125, 3), iron);
            }
            c.fill(P.rect(-14, 100, 28, 30, 4), brass);
            break;
        }
        case Furniture::WineRack: {
            Shape body = P.rect(-155, 300, 310, 300, 3);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body, dark);
            for (float h = 40; h < 290; h += 42) {
                // The grid has 7 columns and 6 rows, since heights run from 40 to 250 and the
                // next, 292, fails the test. The shift of 4 in the circles centres the columns,
                // from -126 to 126.
                for (float dx = -130; dx < 140; dx += 42) {
                    c.fill(P.circle(dx + 4, h, 15), wood.shade(-0.4f));
                    c.fill(P.circle(dx + 4, h, 11), Color::rgb(40, 70, 45));
                    c.fill(P.circle(dx + 1, h + 3, 3.5f), Color{1, 1, 1, 0.35f});
                }
            }
            c.fill(P.rect(-160, 300, 320, 16, 3), wood.shade(0.15f));
            break;
        }
        case Furniture::Stair: {
            // The stringer, then each tread and the riser under it.
            const float half = outline.halfWidth;
            c.fill(P.polygon({{-half, 380}, {5 - half, 0}, {half, 0}, {half, 20}}), dark);
            for (const FurnitureTop& step : outline.tops) {
                // Each step is a solid block from its tread down to the base, so the risers need
                // no shapes of their own.
                c.fill(P.rect(step.dx - step.halfWidth - 5, step.height, 2 * step.halfWidth + 10,
                              step.height, 2),
                       Canvas::linear(0, P.y(step.height), wood.shade(-0.1f), 0, P.base,
                                      wood.shade(-0.45f)));
                c.fill(P.rect(step.dx - step.halfWidth - 8, step.height, 2 * step.halfWidth + 16,
                              10, 2),
                       wood.shade(0.2f));
            }
            // The handrail, with a baluster up from each tread.
            c.fill(P.line(-half, 470, half + 10, 150, 4), wood.shade(0.1f));
            for (const FurnitureTop& step : outline.tops) {
                // The height of the handrail above this tread: it falls from 470 at -half to 150
                // at half + 10, a drop of 320 over 2 * half + 10. With a half of 155 the rail is
                // at 315 over the middle. The ends must match those of the rail filled just
                // before, or the balusters would miss it.
                const float h = 470 - (step.dx + half) * 320 / (2 * half + 10);
                c.fill(P.line(step.dx, h, step.dx, h - 110, 2.5f), wood.shade(-0.1f));
            }
            break;
        }
        case Furniture::Crates: {
            struct Crate {
                float dx, h;
            };
            // The third crate has its top at 180 and is 90 deep, so it rests on the two lower
            // ones, and it comes last to be in front of them. The one on the right is a little
            // narrower, 104 against 114, so the stack looks less regular.
            for (const Crate crate : {Crate{-60, 90}, Crate{62, 90}, Crate{-50, 180}}) {
                const float half = crate.dx > 0 ? 52 : 57;
                Shape box = P.rect(crate.dx - half, crate.h, 2 * half, 90, 3);
                c.shadow(box, 5, 4, 8, shadow);
                c.fill(box, wood.shade(0.15f));
                // Three battens for each crate: for a top at 90 they lie at 80, 52 and 24, and the
                // next would fall below the floor.
                for (float h = crate.h - 10; h > crate.h - 90; h -= 28) {
                    c.fill(P.rect(crate.dx - half, h, 2 * half, 5), wood.shade(-0.25f));
                }
                c.fill(P.rect(crate.dx - half, crate.h, 10, 90), wood.shade(-0.1f));
                c.fill(P.rect(crate.dx + half - 10, crate.h, 10, 90), wood.shade(-0.1f));
            }
            break;
        }
        case Furniture::Dresser: {
            // The mirror on the wall over it.
            Shape glass = P.ellipse(0, 260, 80, 90);
            c.fill(glass.grown(10 * k), brass.shade(-0.2f));
            c.fill(glass, Canvas::linear(P.x(-80), P.y(350), pal.wall.shade(0.35f), P.x(80),
                                         P.y(170), pal.wall.shade(-0.3f)));
            Shape body = P.rect(-150, 150, 300, 150, 5);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body,
                   Canvas::linear(0, P.y(150), wood.shade(0.1f), 0, P.base, wood.shade(-0.25f)));
            _boards(c, P, -150, 150, 300, 150, 14, wood, seed);
            for (int i = 0; i < 3; ++i) {
                // Drawer tops lie at 136, 94 and 52. Each front is 36 deep, so the knobs, 18 below
                // the top, are centred; a change to the pitch of 42 has to be made in both lines.
                c.fill(P.rect(-136, 136 - i * 42, 272, 36, 3).outline(2.5f * k), dark);
                for (float dx : {-60.0f, 60.0f}) {
                    c.fill(P.circle(dx, 118 - i * 42, 4), brass);
                }
            }
            c.fill(P.rect(-158, 150, 316, 14, 4), wood.shade(0.22f));
            break;
        }
        case Furniture::CoatRack: {
            c.fill(P.line(0, 8, 0, 320, 6), dark);
            for (int side : {-1, 1}) {
                c.fill(P.line(0, 12, side * 55, 0, 5), dark);
            }
            for (const FurnitureTop& peg : outline.pegs) {
                // The arm leaves the pole 12 below the peg's height and ends 4 above it, where the
                // knob sits, so a thing hung at the peg's height hangs just under the knob.
                c.fill(P.line(0, peg.height - 12, peg.dx, peg.height + 4, 3.5f), dark);
                c.fill(P.circle(peg.dx, peg.height + 4, 5), brass);
            }
            c.fill(P.circle(0, 326, 9), brass);
            break;
        }
        case Furniture::Stall: {
            // Posts, the counter with its cloth, and the striped awning over it.
            for (float dx : {-170.0f, 160.0f}) {
                c.fill(P.rect(dx, 290, 10, 290), dark);
            }
            Shape counter = P.rect(-180, 110, 360, 110, 3);
            c.shadow(counter, 6, 4, 10, shadow);
            c.fill(counter, wood);
            _boards(c, P, -180, 60, 360, 60, 15, wood, seed);
            c.fill(P.polygon({{-180, 110}, {180, 110}, {170, 60}, {-170, 60}}),
                   pal.cloth.shade(0.1f));
            c.fill(P.rect(-185, 114, 370, 10, 2), wood.shade(0.25f));
            const Color stripeA = Color::rgb(190, 60, 55), stripeB = Color::rgb(235, 225, 200);
            for (int i = 0; i < 9; ++i) {
                // Nine strips of 41.1 make 369.9, the awning's width from -185 to 185. A different
                // number of strips needs a different width here and in the half of 20.5 used for
                // the scallops.
                const float x0 = -185 + i * 41.1f;
                c.fill(P.polygon({{x0, 300}, {x0 + 41.1f, 300}, {x0 + 41.1f, 268}, {x0, 268}}),
                       (i % 2 ? stripeA : stripeB).shade(-0.15f));
                c.fill(P.ellipse(x0 + 20.5f, 268, 20.5f, 9),
                       (i % 2 ? stripeA : stripeB).shade(-0.25f));
            }
            c.fill(P.rect(-165, 262, 330, 5, 2), iron);
            break;
        }
        case Furniture::Cart: {
            Shape bed = P.rect(-150, 120, 300, 40, 3);
            c.fill(P.line(150, 100, 250, 40, 5), wood.shade(-0.2f));
            c.shadow(bed, 6, 6, 10, shadow);
            c.fill(bed, wood.shade(0.1f));
            _boards(c, P, -150, 120, 300, 40, 13, wood.shade(0.1f), seed);
            c.fill(P.rect(-150, 120, 300, 6, 2), wood.shade(0.3f));
            for (float dx : {-80.0f, 90.0f}) {
                c.fill(P.circle(dx, 50, 48).outline(8 * k), dark);
                for (int s = 0; s < 4; ++s) {
                    // Each line runs through the hub from rim to rim, so four of them, 45 degrees
                    // apart, give eight spokes. They stop at 44, inside the rim of 48.
                    const float a = static_cast<float>(M_PI) * s / 4;
                    c.fill(P.line(dx - std::cos(a) * 44, 50 - std::sin(a) * 44,
                                  dx + std::cos(a) * 44, 50 + std::sin(a) * 44, 2.5f),
                           dark);
                }
                c.fill(P.circle(dx, 50, 8), iron);
            }
            break;
        }
        case Furniture::Doorstep: {
            Shape door = P.rect(-80, 300, 160, 256, 80).intersected(P.rect(-80, 300, 160, 256));
            c.fill(door.grown(12 * k), pal.wall.shade(-0.45f));
            c.fill(door,
                   Canvas::linear(0, P.y(300), wood.shade(-0.1f), 0, P.y(44), wood.shade(-0.4f)));
            c.fill(P.circle(50, 160, 6), brass);
            // The door ends 44 above the base because two steps of 22 each lie under it.
            c.fill(P.rect(-100, 44, 200, 22, 2), Color::rgb(120, 115, 110));
            c.fill(P.rect(-128, 22, 256, 22, 2), Color::rgb(105, 100, 98));
            _lightPool(c, {P.x(0), P.y(200)}, 130 * k, Color::rgb(255, 200, 110, 0.25f));
            break;
        }
        case Furniture::Bench: {
            for (float dx : {-130.0f, 116.0f}) {
                c.fill(P.rect(dx, 62, 14, 62), iron);
            }
            c.fill(P.rect(-150, 62, 300, 12, 3), wood.shade(0.15f));
            for (float h : {110.0f, 88.0f}) {
                c.fill(P.rect(-148, h, 296, 12, 3), wood);
            }
            for (float dx : {-126.0f, 112.0f}) {
                c.fill(P.rect(dx, 112, 10, 52), iron);
            }
            break;
        }
        case Furniture::HayBales: {
            const Color hay = Color::rgb(200, 170, 90);
            Noise straw(seed);
            Paint strawPaint = [=](float x, float y) {
                // The noise varies three times faster across than down, which draws it out into
                // upright streaks. The constant -0.15 keeps the straw a little darker than its
                // plain colour on average.
                return hay.shade((straw.fractal(x * 3, y, 6, 2) - 0.5f) * 0.5f - 0.15f);
            };
            // These bales are spelled out here instead of being read from the outline. Each is 74
            // deep, so the upper one, with its top at 150, ends at 76, exactly on the tops of the
            // two below.
            for (const FurnitureTop& bale :
                 {FurnitureTop{-65, 76, 65}, FurnitureTop{65, 76, 65}, FurnitureTop{0, 150, 65}}) {
                Shape box =
                    P.rect(bale.dx - bale.halfWidth, bale.height, 2 * bale.halfWidth, 74, 8);
                c.shadow(box, 4, 4, 8, shadow);
                c.fill(box, strawPaint);
                for (float dx : {-30.0f, 30.0f}) {
                    c.fill(P.rect(bale.dx + dx, bale.height, 4, 74), Color::rgb(120, 90, 50));
                }
            }
            break;
        }
        case Furniture::Shed: {
            Shape back = P.rect(-150, 300, 300, 300);
            c.fill(back, dark.shade(-0.3f));
            _boards(c, P, -150, 300, 300, 300, 30, dark.shade(-0.3f), seed);
            c.fill(P.polygon({{-170, 300}, {170, 300}, {0, 350}}), wood.shade(-0.3f));
            for (float dx : {-150.0f, 140.0f}) {
                c.fill(P.rect(dx, 300, 10, 300), wood);
            }
            for (const FurnitureTop& shelf : outline.tops) {
                c.fill(P.rect(-shelf.halfWidth - 10, shelf.height, 2 * shelf.halfWidth + 20, 10, 2),
                       wood.shade(0.2f));
            }
            // The case needs at least one peg in the outline, as front() of an empty list is
            // undefined. The hooks are spaced 55 apart from the rail's left end.
            const FurnitureTop& rail = outline.pegs.front();
            c.fill(P.rect(-rail.halfWidth - 10, rail.height + 4, 2 * rail.halfWidth + 20, 8, 2),
                   wood.shade(0.1f));
            for (float dx = -rail.halfWidth; dx <= rail.halfWidth; dx += 55) {
                c.fill(P.circle(dx, rail.height, 3.5f), iron);
            }
            break;
        }
        case Furniture::Crypt: {
            Shape chest = P.rect(-150, 100, 300, 100, 4);
            c.shadow(chest, 10, 4, 10, shadow);
            c.fill(chest, _textured(Canvas::linear(P.x(-150), 0, Color::rgb(140, 140, 150),
                                                   P.x(150), 0, Color::rgb(90, 90, 105)),
                                    seed, 8, 0.14f));
            c.fill(P.rect(-158, 115, 316, 18, 3), Color::rgb(125, 125, 135));
            // The same seams serve as joints in stone: with a pitch of 33 they fall at 67 and 34,
            // and a third at 1 is left out by the margin at the lower edge.
            _boards(c, P, -150, 100, 300, 100, 33, Color::rgb(120, 120, 130), seed);
            c.fill(P.rect(-40, 80, 80, 40, 4).outline(3 * k), Color::rgb(75, 75, 85));
            break;
        }
        case Furniture::Wheelbarrow: {
            c.fill(P.circle(85, 30, 30).outline(7 * k), dark);
            c.fill(P.line(-100, 60, -130, 0, 4), iron);
            c.fill(P.line(-40, 60, -50, 0, 4), iron);
            c.fill(P.polygon({{-90, 95}, {60, 95}, {90, 55}, {-70, 45}}), Color::rgb(90, 110, 95));
            c.fill(P.line(-90, 95, -200, 70, 4), wood);
            break;
        }
    }
}

// A night window; `moon` where the moon shows in it (one sky has one moon, whatever the
// number of windows).
void _window(Canvas& c, const Room& r, float cx, bool moon, std::uint32_t seed) {
    // The window's size and top are constants of Room, so the windows of a scene differ in their
    // centre, their stars and the moon, not in shape.
    const float top = Room::kWindowTop, w = Room::kWindowWidth, h = Room::kWindowHeight;
    Shape frame =
        Shape::rect(cx - w / 2, top, w, h, 100).intersected(Shape::rect(cx - w / 2, top, w, h));
    c.fill(frame.grown(18), r.wallColor.shade(-0.45f));
    c.fill(frame,
           Canvas::linear(0, top, Color::rgb(20, 30, 70), 0, top + h, Color::rgb(70, 80, 130)));
    Random rnd(seed);
    for (int i = 0; i < 14; ++i) {
        c.fill(Shape::circle(rnd.uniform(cx - 90, cx + 90), rnd.uniform(top + 20, top + 200), 1.4f),
               Color{1, 1, 0.9f, 0.8f});
    }
    if (moon) {
        c.fill(Shape::circle(cx + 40, top + 80, 30), Color::rgb(245, 240, 210));
    }
    // The glazing bars go on after the stars and the moon, which puts the sky behind them.
    c.fill(Shape::rect(cx - 4, top, 8, h), r.wallColor.shade(-0.45f));
    c.fill(Shape::rect(cx - w / 2, top + 150, w, 8), r.wallColor.shade(-0.45f));
    c.fill(Shape::rect(cx - w / 2 - 30, top + h, w + 60, 18, 4), r.wallColor.shade(-0.2f));
    // Moonlight falling onto the floor.
    c.fill(Shape::polygon({{cx - w / 2, top + h},
                           {cx + w / 2, top + h},
                           {cx + w * 1.3f, r.floorY + 200},
                           {cx - w * 0.2f, r.floorY + 200}}),
           Color{0.75f, 0.8f, 1.0f, 0.07f});
}

// The corner of the web is at x, y; `dir` is 1 where it spreads to the right and -1 where it
// spreads to the left, so one drawing serves both upper corners.
void _cobweb(Canvas& c, float x, float y, float size, int dir) {
    Color silk{0.9f, 0.9f, 0.95f, 0.35f};
    for (int i = 0; i <= 4; ++i) {
        float a = static_cast<float>(M_PI / 2) * i / 4;
        c.fill(Shape::capsule(x, y, x + dir * std::cos(a) * size, y + std::sin(a) * size, 0.8f),
               silk);
    }
    // Rings lie at 25, 47, 69 and 91 per cent of the size, for a web of 120 at 30, 56.4, 82.8 and
    // 109.2.
    for (float rr = size * 0.25f; rr < size; rr += size * 0.22f) {
        for (int i = 0; i < 4; ++i) {
            float a0 = static_cast<float>(M_PI / 2) * i / 4,
                  a1 = static_cast<float>(M_PI / 2) * (i + 1) / 4;
            // Each thread ends at 92 per cent of the radius at which it starts, so the pieces of a
            // ring do not quite meet and the web looks hand-spun rather than drawn with compasses.
            c.fill(Shape::capsule(x + dir * std::cos(a0) * rr, y + std::sin(a0) * rr,
                                  x + dir * std::cos(a1) * rr * 0.92f,
                                  y + std::sin(a1) * rr * 0.92f, 0.7f),
                   silk);
        }
    }
}

// Strings of pennants swinging across the room from wall to wall.
void _bunting(Canvas& c, std::uint32_t seed) {
    Random rnd(seed);
    static const Color flags[] = {Color::rgb(220, 70, 90), Color::rgb(240, 200, 70),
                                  Color::rgb(80, 170, 200), Color::rgb(130, 200, 110),
                                  Color::rgb(200, 120, 220)};
    for (const auto& [y0, sag] : {std::pair{40.0f, 70.0f}, std::pair{70.0f, 110.0f}}) {
        // The string is a parabola through y0 at both walls and y0 + sag in the middle, where 4 *
        // t * (1 - t) is 1: the first string hangs from 40 to 110, the second from 70 to 180.
        auto at = [&](float x) {
            const float t = x / W;
            return y0 + sag * 4 * t * (1 - t);
        };
        for (float x = 0; x < W; x += 8) {
            c.fill(Shape::capsule(x, at(x), x + 8, at(x + 8), 1.2f), Color::rgb(60, 50, 60));
        }
        for (float x = 20; x < W - 20; x += 46) {
            const float y = at(x);
            // The right corner lies half way between the string's height at x and at x + 30, close
            // to its height at x + 15, so the upper edge of the pennant tilts with the string.
            c.fill(
                Shape::polygon(
                    {{x - 15, y}, {x + 15, at(x + 30) - (at(x + 30) - y) * 0.5f}, {x + 2, y + 34}}),
                flags[rnd.next() % 5].shade(-0.1f));
        }
    }
}

// Goes from the wall forwards: timbers, windows and shelves belong to the wall and come before the
// floor, which covers their overrun, and the furniture comes last because it stands on both. The
// light is left to _lightRoom, as the objects' supports have to be painted in between.
void _paintRoom(Canvas& c, const Room& r, std::uint32_t seed) {
    _paintWall(c, r, seed);
    if (r.beams) {
        // Rafters under the roof's slope, a tie beam and posts, each squared timber lit on its
        // upper or left face and shadowed on the other, so they read as wood, not as bands.
        Color beam = r.floorColor.shade(-0.45f);
        c.fill(Shape::polygon({{0, 0}, {420, 0}, {0, 330}}), beam);
        c.fill(Shape::polygon({{W, 0}, {W - 420, 0}, {W, 330}}), beam);
        c.fill(Shape::capsule(0, 330, 420, 0, 5), beam.shade(0.35f));
        c.fill(Shape::capsule(W, 330, W - 420, 0, 5), beam.shade(0.25f));
        c.shadow(Shape::rect(0, 60, W, 34), 0, 8, 8, Color{0, 0, 0, 0.35f});
        c.fill(Shape::rect(0, 60, W, 34), beam.shade(0.1f));
        c.fill(Shape::rect(0, 60, W, 5), beam.shade(0.4f));
        // The posts start at the lower edge of the tie beam, 94, and end 156 above the floor line,
        // just over the rail of the wall's panelling.
        for (float x = 200; x < W; x += 340) {
            c.fill(Shape::rect(x, 94, 26, r.floorY - 250), beam);
            c.fill(Shape::rect(x, 94, 6, r.floorY - 250), beam.shade(0.3f));
            c.fill(Shape::rect(x + 20, 94, 6, r.floorY - 250), beam.shade(-0.35f));
        }
    }
    for (size_t i = 0; i < r.windows.size(); ++i) {
        // Only the first window shows the moon. The seeds are 31 apart, so each window has its own
        // stars.
        _window(c, r, r.windows[i], i == 0, seed + 31 * static_cast<std::uint32_t>(i));
    }
    for (size_t i = 0; i < r.shelves.size(); ++i) {
        const float y = r.shelves[i].y, half = r.shelves[i].halfWidth, cx = r.shelves[i].centre;
        Color wood = r.floorColor.shade(-0.25f);
        c.shadow(Shape::rect(cx - half, y, half * 2, 14), 0, 10, 8, Color{0, 0, 0, 0.4f});
        // Shelves take turns, books on the even ones and jars on the odd. What stands on a shelf
        // is filled before the board, with its foot on the board's upper edge.
        if (i % 2 == 0) {
            _books(c, cx - half + 10, cx + half - 10, y, 60,
                   seed + 100 + static_cast<std::uint32_t>(i));
        } else {
            _jars(c, cx - half, cx + half, y, r.wallColor.shade(0.25f),
                  seed + 200 + static_cast<std::uint32_t>(i));
        }
        c.fill(Shape::rect(cx - half, y, half * 2, 14, 2), wood);
        c.fill(Shape::polygon(
                   {{cx - half + 20, y + 14}, {cx - half + 44, y + 14}, {cx - half + 22, y + 44}}),
               wood.shade(-0.2f));
        c.fill(Shape::polygon(
                   {{cx + half - 44, y + 14}, {cx + half - 20, y + 14}, {cx + half - 22, y + 44}}),
               wood.shade(-0.2f));
    }
    _paintFloor(c, r, seed);
    if (r.bunting) {
        _bunting(c, seed);
    }
    const Palette palette = _paletteOf(r);
    for (const SetPiece& piece : r.furniture) {
        // Adding the position to the seed gives two pieces of one kind in the same room different
        // boards, books and knots.
        _furniture(c, palette, piece, r.floorY, seed + static_cast<std::uint32_t>(piece.x));
    }
}

// The room's lamp light, the cobwebs in the upper corners and the darker edges, over everything
// painted before.
void _lightRoom(Canvas& c, const Room& r) {
    // The order matters here: the lamp brightens the painted room first, and the darkening at the
    // edges comes last, so the cobwebs sink into the dark corners with the walls.
    _lightPool(c, r.lamp, 560, r.light.withAlpha(0.28f));
    _cobweb(c, 0, 0, 120, 1);
    _cobweb(c, W, 0, 90, -1);
    _vignette(c, kRoomVignette);
}

// ---- outdoor pieces ----

void _tree(Canvas& c, float x, float base, float height, const Color& col, std::uint32_t seed) {
    Random rnd(seed);
    c.fill(Shape::polygon({{x - height * 0.06f, base},
                           {x + height * 0.06f, base},
                           {x + height * 0.02f, base - height},
                           {x - height * 0.02f, base - height}}),
           col);
    // A std::function, since the lambda calls itself by name. It captures by reference and is used
    // only inside this call. With a depth of 3 each start grows 1 + 2 + 4 + 8 = 15 strokes, and
    // one more level would about double the work.
    std::function<void(float, float, float, float, int)> branch =
        [&](float bx, float by, float angle, float len, int depth) {
            // An angle of 0 points straight up, and positive angles lean to the right. Each
            // generation keeps 68 per cent of the length: a tree 620 high has limbs of 217, 148,
            // 100 and 68. The lower limit on the stroke keeps the finest twigs visible.
            float ex = bx + std::sin(angle) * len, ey = by - std::cos(angle) * len;
            c.fill(Shape::capsule(bx, by, ex, ey, std::max(1.0f, len * 0.06f)), col);
            if (depth > 0) {
                branch(ex, ey, angle - rnd.uniform(0.3f, 0.7f), len * 0.68f, depth - 1);
                branch(ex, ey, angle + rnd.uniform(0.3f, 0.7f), len * 0.68f, depth - 1);
            }
        };
    for (int i = 0; i < 4; ++i) {
        // The four main limbs leave the trunk at 45, 60, 75 and 90 per cent of its height, to the
        // left and right in turn.
        float y = base - height * (0.45f + i * 0.15f);
        branch(x, y, (i % 2 ? 1 : -1) * rnd.uniform(0.5f, 1.1f), height * 0.35f, 3);
    }
}

void _hills(Canvas& c, float baseY, float amplitude, const Color& col, std::uint32_t seed) {
    Noise n(seed);
    // The outline is closed along the picture's lower edge, so a range of hills fills everything
    // beneath its ridge. Whatever lies nearer has to be painted afterwards.
    std::vector<Point> pts = {{0, H}};
    for (float x = 0; x <= W; x += 20) {
        pts.push_back({x, baseY - n.fractal(x, 0, 300, 3) * amplitude});
    }
    pts.push_back({W, H});
    c.fill(Shape::polygon(std::move(pts)), col);
}

void _tombstone(Canvas& c, float x, float base, float h, std::uint32_t seed) {
    Random rnd(seed);
    float w = h * 0.62f;
    Shape stone = Shape::rect(x - w / 2, base - h, w, h + 10, w * 0.45f)
                      .intersected(Shape::rect(x - w / 2, base - h, w, h));
    c.shadow(stone, 12, 4, 10, Color{0, 0, 0, 0.45f});
    c.fill(stone, _textured(Canvas::linear(x - w / 2, 0, Color::rgb(150, 150, 160), x + w / 2, 0,
                                           Color::rgb(90, 90, 105)),
                            seed, 8, 0.12f));
    // One draw picks between an upright cross and two lines of lettering, at about even odds.
    if (rnd.uniform() < 0.5f) {
        c.fill(Shape::rect(x - 3, base - h * 0.8f, 6, h * 0.4f), Color::rgb(70, 70, 80));
        c.fill(Shape::rect(x - 12, base - h * 0.7f, 24, 6), Color::rgb(70, 70, 80));
    } else {
        c.fill(Shape::rect(x - w * 0.3f, base - h * 0.6f, w * 0.6f, 4), Color::rgb(80, 80, 90));
        c.fill(Shape::rect(x - w * 0.3f, base - h * 0.5f, w * 0.5f, 4), Color::rgb(80, 80, 90));
    }
}

void _lantern(Canvas& c, float x, float y) {
    // The point given is the lamp, not the foot: the post runs 300 down from it. The light goes on
    // first so that the dark post and frame stay crisp against it.
    _lightPool(c, {x, y}, 140, Color::rgb(255, 200, 110, 0.55f));
    c.fill(Shape::rect(x - 4, y, 8, 300), Color::rgb(30, 28, 35));
    c.fill(Shape::rect(x - 16, y - 26, 32, 36, 4), Color::rgb(255, 215, 130));
    c.fill(Shape::rect(x - 16, y - 26, 32, 36, 4).outline(4), Color::rgb(30, 28, 35));
    c.fill(Shape::polygon({{x - 22, y - 26}, {x + 22, y - 26}, {x, y - 46}}),
           Color::rgb(30, 28, 35));
}

void _house(Canvas& c, float x, float base, float w, float h, const Color& col,
            std::uint32_t seed) {
    Random rnd(seed);
    c.fill(Shape::rect(x, base - h, w, h), col);
    c.fill(Shape::polygon(
               {{x - 20, base - h}, {x + w + 20, base - h}, {x + w / 2, base - h - w * 0.5f}}),
           col);
    c.fill(Shape::rect(x + w * 0.7f, base - h - w * 0.5f, 20, 60), col);
    // The bounds keep windows off the walls' edges. A house 240 wide and 200 high gets 3 columns
    // and 2 rows: x offsets of 25, 85 and 145, and y offsets of 30 and 100.
    for (float wy = base - h + 30; wy < base - 50; wy += 70) {
        for (float wx = x + 25; wx < x + w - 40; wx += 60) {
            bool lit = rnd.uniform() < 0.55f;
            c.fill(Shape::rect(wx, wy, 26, 36, 3),
                   lit ? Color::rgb(250, 200, 100) : col.shade(0.15f));
            if (lit) {
                _lightPool(c, {wx + 13, wy + 18}, 40, Color::rgb(255, 200, 100, 0.3f));
            }
        }
    }
}

// Tufts of grass all over the ground, larger nearer the eye, so that no stretch of lawn reads
// as a flat colour; the path stays bare.
void _grassTufts(Canvas& c, const Outdoor& o, std::uint32_t seed) {
    Random rnd(seed);
    const float top = o.horizon + 90;
    for (int i = 0; i < 420; ++i) {
        // The square root crowds the tufts towards the lower edge: a draw of 0.25 already lands
        // half way down, so about three quarters of them fall in the nearer half, where they are
        // also larger.
        const float y = top + (H - top) * std::sqrt(rnd.uniform());
        const float x = rnd.uniform(0, W);
        const float depth = (y - o.horizon) / (H - o.horizon);
        // Half the width of the garden path at this y: 40 at 60 below the horizon, 320 at the
        // picture's lower edge. It repeats the corners of the path in _paintOutdoor, and the two
        // have to be changed together or grass would grow on the path.
        const float pathHalf = 40 + 280 * (y - o.horizon - 60) / (H - o.horizon - 60);
        // The tuft is dropped only after its position is drawn, and 6 extra points keep blades
        // from leaning far over the path's edge. Other lands have no bare strip.
        if (o.land == Land::Garden && std::abs(x - W / 2) < pathHalf + 6) {
            continue;
        }
        const float tall = 6 + 16 * depth * rnd.uniform(0.7f, 1.2f);
        const Color blade = o.ground.shade(rnd.uniform(-0.5f, 0.3f));
        for (int k = -2; k <= 2; ++k) {
            // Five blades fan out from a narrow foot: their tips stand 2.5 times as far apart as
            // their roots, and the outer ones reach 70 per cent of the full height.
            c.fill(Shape::capsule(x + k * tall * 0.18f, y, x + k * tall * 0.45f,
                                  y - tall * (1 - 0.15f * std::abs(k)), 0.6f + depth),
                   blade);
        }
    }
}

void _paintOutdoor(Canvas& c, const Outdoor& o, std::uint32_t seed) {
    c.paintAll(Canvas::linear(0, 0, o.skyTop, 0, o.horizon, o.skyHorizon));
    Random rnd(seed);
    for (int i = 0; i < 140; ++i) {
        // Stars stop at 80 per cent of the way to the horizon. Being first after the sky, they are
        // covered by the moon, the clouds and the hills that follow.
        float x = rnd.uniform(0, W), y = rnd.uniform(0, o.horizon * 0.8f);
        c.fill(Shape::circle(x, y, rnd.uniform(0.6f, 1.8f)),
               Color{1, 1, 0.92f, rnd.uniform(0.3f, 0.9f)});
    }
    _lightPool(c, o.moon, 260, Color::rgb(220, 230, 255, 0.35f));
    if (o.moonDisc) {
        c.fill(Shape::circle(o.moon.x, o.moon.y, 62),
               Canvas::radial(o.moon.x - 15, o.moon.y - 15, 80, Color::rgb(255, 252, 230),
                              Color::rgb(225, 220, 190)));
    }
    // The craters are drawn from the generator even if the scene shows no disc. Skipping them
    // would shift every later draw, so switching the disc on or off would also move the clouds and
    // what stands on the ground.
    for (int i = 0; i < 5; ++i) {
        // At the furthest, a crater's centre is 35 off both ways, 49.5 from the middle; with the
        // largest radius of 12 that makes 61.5, just inside the disc of 62.
        const Shape crater = Shape::circle(o.moon.x + rnd.uniform(-35, 35),
                                           o.moon.y + rnd.uniform(-35, 35), rnd.uniform(5, 12));
        if (o.moonDisc) {
            c.fill(crater, Color::rgb(200, 195, 170, 0.6f));
        }
    }
    // Clouds.
    for (int i = 0; i < 4; ++i) {
        float cx = rnd.uniform(100, W - 100), cy = rnd.uniform(60, o.horizon * 0.55f);
        // Five wide ellipses, 40 apart, overlap into one cloud. Each is only a quarter opaque, so
        // the cloud is densest in the middle, where more of them lie over each other.
        for (int k = 0; k < 5; ++k) {
            c.fill(Shape::ellipse(cx + k * 40 - 80, cy + rnd.uniform(-10, 10), rnd.uniform(50, 90),
                                  rnd.uniform(14, 24)),
                   o.skyHorizon.shade(0.15f).withAlpha(0.25f));
        }
    }
    Color far = Color::mix(o.skyHorizon, o.ground, 0.45f).shade(-0.1f);
    Color mid = Color::mix(o.skyHorizon, o.ground, 0.7f).shade(-0.25f);
    _hills(c, o.horizon, 90, far, seed + 1);
    for (size_t i = 0; i < o.houses.size(); ++i) {
        // Later houses stand lower, larger and darker, which makes them look nearer: the third has
        // its foot 40 below the horizon and measures 280 by 280. The nearer hills come after them,
        // so a ridge that rises above a foot hides it.
        _house(c, o.houses[i], o.horizon + 20 + 10 * i, 240 + 20 * i, 200 + 40 * i,
               mid.shade(-0.3f - 0.05f * i), seed + 5 + static_cast<std::uint32_t>(i));
    }
    _hills(c, o.horizon + 50, 60, mid, seed + 2);
    // Fog along the horizon.
    c.fill(Shape::rect(0, o.horizon - 40, W, 160), [&](float, float y) {
        // The fog is thickest 40 below the horizon and fades to nothing 80 above and below that
        // line, exactly at the edges of its box, so no border shows. The lower limit of 0 keeps
        // the alpha from going negative at the rim.
        float t = 1 - std::abs(y - (o.horizon + 40)) / 80;
        return Color{0.85f, 0.85f, 0.95f, 0.18f * std::max(0.0f, t)};
    });
    Color ground = o.ground;
    Noise grass(seed + 9);
    c.fill(Shape::rect(0, o.horizon + 60, W, H), [&](float x, float y) {
        // This runs from 0 at the back of the ground to 1 at the lower edge and lifts the shade
        // from -0.3 to 0, so the far ground is darker. The box is H high and runs past the
        // picture, which just saves working out its depth.
        float t = (y - o.horizon - 60) / (H - o.horizon - 60);
        // Stretching y by 2.5 flattens the patches of noise, as ground seen at a slant would be.
        return ground.shade(-0.3f + t * 0.3f + (grass.fractal(x, y * 2.5f, 25, 3) - 0.5f) * 0.25f);
    });
    if (o.land == Land::Garden || o.land == Land::Street) {
        // The corners of the path or road: 80 wide at the back and 640 at the front. _grassTufts
        // works out the same edges to keep the garden's path bare.
        c.fill(Shape::polygon({{W / 2 - 40, o.horizon + 60},
                               {W / 2 + 40, o.horizon + 60},
                               {W / 2 + 320, H},
                               {W / 2 - 320, H}}),
               _textured(Canvas::solid(o.land == Land::Street ? Color::rgb(80, 75, 85)
                                                              : Color::rgb(150, 125, 95)),
                         seed, 14, 0.15f));
    }
    if (o.land == Land::Street) {
        // Cobbles over the whole street, smaller towards the houses.
        Random cobbles(seed + 11);
        for (float y = o.horizon + 70, step = 12; y < H; y += step, step *= 1.12f) {
            // Courses start up to one step left of the picture; a stone takes 1.6 steps, so the
            // first still reaches over the edge. A step of 12 gives stones of 16.2 by 10, and the
            // courses grow by 12 per cent each.
            for (float x = -cobbles.uniform(0, step); x < W; x += step * 1.6f) {
                c.fill(Shape::rect(x + 1, y + 1, step * 1.6f - 3, step - 2, step * 0.3f),
                       Color::rgb(95, 90, 100).shade(cobbles.uniform(-0.6f, 0.4f)).withAlpha(0.9f));
            }
        }
    }
    // Grass goes on before the trees so that the trunks stand in front of it.
    if (o.land != Land::Street) {
        _grassTufts(c, o, seed + 13);
    }
    for (size_t i = 0; i < o.trees.size(); ++i) {
        const Outdoor::Tree& t = o.trees[i];
        _tree(c, t.x, t.base, t.height, _trunkColour(o), seed + 20 + static_cast<std::uint32_t>(i));
    }
    switch (o.land) {
        case Land::Graveyard: {
            // An iron railing along the back of the graveyard, where things can hang.
            const Color iron = Color::rgb(28, 26, 36);
            for (float x = 6; x < W; x += 28) {
                c.fill(Shape::rect(x, o.horizon + 12, 5, 92), iron);
                c.fill(
                    Shape::polygon(
                        {{x - 3, o.horizon + 14}, {x + 8, o.horizon + 14}, {x + 2.5f, o.horizon}}),
                    iron);
            }
            // The rails are filled after the bars and cross them at two heights, within their span
            // from 12 to 104 below the horizon.
            for (float y : {o.horizon + 30, o.horizon + 82}) {
                c.fill(Shape::rect(0, y, W, 6), iron);
            }
            for (int i = 0; i < 7; ++i) {
                // Three rows, 70 apart in depth, are taken in turn. Neighbours are 150 apart give
                // or take 30 each, so their centres never come closer than 90.
                _tombstone(c, 260 + i * 150 + rnd.uniform(-30, 30), o.horizon + 150 + (i % 3) * 70,
                           rnd.uniform(110, 170), seed + 40 + i);
            }
            break;
        }
        case Land::Field:
            for (float x = 0; x < W; x += 34) {
                float y = o.horizon + 120;
                c.fill(Shape::rect(x, y - 90, 18, 110, 3), Color::rgb(110, 80, 50));
                c.fill(Shape::polygon({{x, y - 90}, {x + 18, y - 90}, {x + 9, y - 104}}),
                       Color::rgb(110, 80, 50));
            }
            // The two rails go over the pales, which stand from 30 to 140 below the horizon with a
            // point above.
            c.fill(Shape::rect(0, o.horizon + 50, W, 10), Color::rgb(90, 65, 40));
            c.fill(Shape::rect(0, o.horizon + 95, W, 10), Color::rgb(90, 65, 40));
            for (int i = 0; i < 10; ++i) {
                float x = rnd.uniform(200, W - 200), y = rnd.uniform(o.horizon + 220, H - 40);
                c.fill(Shape::ellipse(x, y, 36, 26), Color::rgb(200, 100, 30));
                c.fill(Shape::ellipse(x, y, 36, 26).outline(2), Color::rgb(140, 60, 20, 0.6f));
                c.fill(Shape::rect(x - 3, y - 34, 6, 12, 2), Color::rgb(70, 90, 40));
            }
            break;
        case Land::Street:
            // Both places are fixed in the picture and do not follow the horizon: the posts end at
            // y = 700 and 720. A street with another horizon may need other numbers.
            _lantern(c, 640, 400);
            _lantern(c, 1250, 420);
            break;
        case Land::Garden: {
            // Beds either side of the path, near and far, smaller with distance.
            const Point beds[] = {{250, o.horizon + 190},
                                  {1170, o.horizon + 200},
                                  {300, o.horizon + 395},
                                  {1160, o.horizon + 400}};
            for (size_t i = 0; i < std::size(beds); ++i) {
                // The nearness of the bed, 0 at the horizon and 1 at the lower edge, sets both its
                // radii: at 0.5 they are 115 and 50.
                const float depth = (beds[i].y - o.horizon) / (H - o.horizon);
                const float rx = 70 + 90 * depth, ry = 30 + 40 * depth;
                // Dug earth with a rim of stones, the lawn's own green round it.
                c.fill(Shape::ellipse(beds[i].x, beds[i].y, rx + 6, ry + 5),
                       Color::rgb(120, 115, 100).shade(-0.2f));
                c.fill(Shape::ellipse(beds[i].x, beds[i].y, rx, ry),
                       _textured(Canvas::solid(Color::mix(o.ground, Color::rgb(85, 60, 45), 0.6f)
                                                   .shade(-0.1f + (i % 2) * 0.08f)),
                                 seed + 70 + static_cast<std::uint32_t>(i), 6, 0.2f));
                for (int k = 0; k < 9; ++k) {
                    // The limits of 0.8 and 0.6 keep the flowers in the bed: even the corner where
                    // both are reached satisfies 0.64 + 0.36 = 1, which is on the ellipse's edge.
                    c.fill(Shape::circle(beds[i].x + rnd.uniform(-0.8f, 0.8f) * rx,
                                         beds[i].y + rnd.uniform(-0.6f, 0.5f) * ry, 3 + 4 * depth),
                           k % 3 == 0   ? Color::rgb(240, 235, 210)
                           : k % 3 == 1 ? Color::rgb(235, 200, 90)
                                        : Color::rgb(190, 160, 230));
                }
            }
            break;
        }
    }
    const Palette palette = _paletteOf(o);
    for (const SetPiece& piece : o.pieces) {
        // A piece without a base of its own stands 200 below the horizon, which takes the place of
        // a room's floor line.
        _furniture(c, palette, piece, o.horizon + 200, seed + static_cast<std::uint32_t>(piece.x));
    }
}

// What holds up the objects that the level's table places on the wall or by a tree: a small
// shelf under a thing's foot, a nail and a cord above a hanging picture, a branch grown from the
// nearer trunk; and a soft contact shadow under everything that stands.
void _paintSupports(Canvas& c, int level, const Color& wood, const Color& bark) {
    // The objects themselves are not painted here, only what they rest on or hang from, at the
    // places the level's table gives.
    const PlacedRows placed = placedRowsFor(level);
    for (const PlacedRow& p : placed.rows) {
        const ObjectInfo& row = *p.row;
        const float size = p.size, left = p.left, top = p.top;
        const SupportType type = holdOf(level, p);
        const Point at = anchorOf(type, left, top, size);
        switch (type) {
            case SupportType::Ground:
            case SupportType::Ledge: {
                // As wide as the thing is drawn in its square.
                const float drawn =
                    size * static_cast<float>(ObjectPictures::drawnShare(level, row));
                // Transparent margins of the picture do not count towards the shadow: a square of
                // 80 drawn to a share of 0.9 gives 72, and a shadow with radii of about 26 and 5.
                c.fill(Shape::ellipse(at.x, at.y - 1, drawn * 0.36f, drawn * 0.07f),
                       Color{0.02f, 0.01f, 0.03f, 0.35f});
                break;
            }
            case SupportType::Bracket: {
                // Wide enough for the things that keep the object company on it.
                const float half = size * (row.isObject ? 1.05f : 0.6f);
                // At a size of 60 the board is 126 long for an object to be found and 72 for
                // anything else. The two struts sit at 60 per cent of the half, so they follow the
                // length.
                Shape board = Shape::rect(at.x - half, at.y, half * 2, 9, 2);
                c.shadow(board, 0, 8, 6, Color{0, 0, 0, 0.4f});
                for (int side : {-1, 1}) {
                    const float x = at.x + side * half * 0.6f;
                    c.fill(Shape::polygon({{x - 4, at.y + 9}, {x + 4, at.y + 9}, {x, at.y + 26}}),
                           wood.shade(-0.25f));
                }
                c.fill(board, wood);
                c.fill(Shape::rect(at.x - half, at.y, half * 2, 2.5f), wood.shade(0.25f));
                break;
            }
            case SupportType::Hook: {
                // The nail alone: the cord is the hanging picture's own, so it goes when the
                // thing is found.
                const Point nail = nailOf(left, top, size);
                Backgrounds::paintNail(c, nail.x, nail.y);
                break;
            }
            case SupportType::Branch: {
                const float trunk = nearestTree(level, at.x).x;
                // The limb leaves the trunk, passes under the object and runs on past it in the
                // same direction. With a trunk at 120, an anchor at 300 and a size of 60, it
                // tapers out at 336; on the other side of the trunk all of it is mirrored.
                const float dir = at.x > trunk ? 1.0f : -1.0f;
                const float tip = at.x + dir * size * 0.6f;
                c.fill(Shape::capsule(trunk, at.y + 14, at.x, at.y + 3, 5.5f), bark);
                c.fill(Shape::capsule(at.x, at.y + 3, tip, at.y - 6, 3), bark);
                c.fill(Shape::capsule(at.x + dir * size * 0.2f, at.y + 2, at.x + dir * size * 0.35f,
                                      at.y - 16, 1.6f),
                       bark);
                break;
            }
            case SupportType::Air:
                break;
        }
    }
}

// From level 7 on, some findable objects stand on a cloth of their own colour: a napkin over
// the edge of a top, a rug on the floor or the ground, so that their colour is their
// surroundings' too. A stable choice per level and name, more of them in the last levels.
void _paintCloths(Canvas& c, int level, ShadedEmoji& emoji) {
    constexpr int kFirstLevel = 7;
    if (level < kFirstLevel) {
        return;
    }
    const PlacedRows placed = placedRowsFor(level);
    for (const PlacedRow& p : placed.rows) {
        // The null test comes first, as the type is read through the pointer. Only things to be
        // found that rest on a top or on the ground can have a cloth; hung or bracketed ones have
        // nothing to lay it on.
        if (!p.row->isObject || !p.support ||
            (p.support->type != SupportType::Ledge && p.support->type != SupportType::Ground)) {
            continue;
        }
        // An FNV-1a hash of the name, with the level mixed into its start, so an object's luck
        // differs from level to level but stays the same on each run. The multiplication may wrap,
        // which is well defined for unsigned numbers.
        std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(level);
        for (const char* ch = p.row->name; *ch; ++ch) {
            // Going through unsigned char gives names with bytes above 127 the same hash whether
            // plain char is signed or not.
            h = (h ^ static_cast<unsigned char>(*ch)) * 16777619u;
        }
        // The share of objects with a cloth grows by 3 per cent a level: 15 in a hundred at level
        // 7, 21 at level 9. The early return above keeps the difference from being negative, which
        // the unsigned cast relies on.
        if ((h >> 8) % 100 >= static_cast<std::uint32_t>(15 + 3 * (level - kFirstLevel))) {
            continue;
        }
        const Color own = SceneProps::colourOf(*p.art, emoji).shade(-0.12f);
        const Point at = anchorOf(p.support->type, p.left, p.top, p.size);
        if (p.support->type == SupportType::Ledge) {
            // Lying on the top and hanging a little over its front edge.
            const float left = std::max(p.support->left, at.x - p.size * 0.62f);
            // The napkin is cut off at the ends of the top it lies on. With an anchor at 200 and a
            // size of 60 it would run from 162.8 to 237.2, but on a top that ends at 220 it stops
            // there.
            const float right = std::min(p.support->right, at.x + p.size * 0.62f);
            const float depth = p.size * 0.09f, drop = p.size * 0.22f;
            c.fill(Shape::rect(left, at.y - depth, right - left, depth + 3, 2), own.shade(0.08f));
            c.fill(Shape::polygon({{left, at.y + 2},
                                   {right, at.y + 2},
                                   {right - 2, at.y + drop},
                                   {(left + right) / 2 + 4, at.y + drop - 3},
                                   {left + 2, at.y + drop}}),
                   own);
            c.fill(Shape::rect(left, at.y + drop - 5, right - left, 2, 1), own.shade(-0.2f));
        } else {
            // A small rug, seen from above at a slant.
            c.fill(Shape::ellipse(at.x, at.y - 2, p.size * 0.7f, p.size * 0.16f),
                   own.shade(-0.15f));
            // The smaller ellipse in the object's own tone leaves the darker one showing as a
            // border.
            c.fill(Shape::ellipse(at.x, at.y - 2, p.size * 0.6f, p.size * 0.12f), own);
        }
    }
}

// The scene's props, each with a soft contact shadow under its foot, over the scene's light:
// they carry the light of their spot themselves, as the objects do.
void _paintProps(Canvas& c, int level, ShadedEmoji& emoji) {
    for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
        const float cx = prop.left + prop.width / 2, foot = prop.top + prop.height;
        // A prop is hung, growing or standing. One that grows gets neither cord nor shadow and
        // goes on as its picture alone.
        if (prop.hung) {
            // A nail and a cord, as for the objects that hang.
            const float nailY = prop.top - 6;
            // The cords end a quarter of the way down the picture, at 30 and 70 per cent of its
            // width. The picture is drawn afterwards and covers the ends, so they seem to be fixed
            // behind it.
            c.fill(Shape::capsule(cx, nailY, prop.left + prop.width * 0.3f,
                                  prop.top + prop.height * 0.25f, 0.8f),
                   Backgrounds::kCord);
            c.fill(Shape::capsule(cx, nailY, prop.left + prop.width * 0.7f,
                                  prop.top + prop.height * 0.25f, 0.8f),
                   Backgrounds::kCord);
            c.fill(Shape::circle(cx, nailY, 2.6f), Color::rgb(70, 65, 60));
            // It stands a little off the wall, so the wall takes its shadow.
            c.shadow(Shape::ellipse(cx, prop.top + prop.height * 0.55f, prop.width * 0.4f,
                                    prop.height * 0.4f),
                     4, 6, 6, Color{0, 0, 0, 0.35f});
        } else if (!prop.grows) {
            c.fill(Shape::ellipse(cx, foot - 1, prop.width * 0.42f, prop.height * 0.07f + 1),
                   Color{0.02f, 0.01f, 0.03f, 0.5f});
        }
        // The picture is requested at the canvas's own scale, to suit the resolution of the
        // backdrop it is drawn on.
        c.drawImage(SceneProps::picture(level, prop, c.scale(), emoji), prop.left, prop.top);
    }
}

}  // namespace

// A dark head with a small highlight to the upper left, centred on the point from which the
// hanging picture's cord starts.
void Backgrounds::paintNail(Canvas& c, float x, float y) {
    c.fill(Shape::circle(x, y, 3.2f), Color::rgb(70, 65, 60));
    c.fill(Shape::circle(x - 0.8f, y - 0.8f, 1.2f), Color::rgb(190, 185, 170));
}

Image Backgrounds::level(int level, double scale, ShadedEmoji& emoji) {
    // A number outside the range falls back to the first level before anything is derived from it,
    // so the seed, the scene and the placements all agree.
    if (level < 1 || level > kLevels) {
        level = 1;
    }
    Image img(pixels(kWidth, scale), pixels(kHeight, scale), {0, 0, 0, 1});
    Canvas c(img, scale);
    // Levels lie 7919 apart, 8919 for the first and 16838 for the second, so the small offsets
    // added to the seed in the painters above do not run into another level's seeds.
    std::uint32_t seed = 1000u + static_cast<std::uint32_t>(level) * 7919u;
    if (isOutdoor(level)) {
        const Outdoor o = outdoorFor(level);
        _paintOutdoor(c, o, seed);
        _paintSupports(c, level, Color::rgb(110, 80, 50), _trunkColour(o));
        // Supports come before this so that they darken with the scene. Cloths and props wait
        // until the colours of the image are enriched, because they have to match the objects
        // rather than the wall or the ground.
        _vignette(c, kOutdoorVignette);
        SceneColour::enrichBackdrop(img);
        _paintCloths(c, level, emoji);
        _paintProps(c, level, emoji);
    } else {
        const Room r = roomFor(level);
        _paintRoom(c, r, seed);
        // The first colour is the wood of the room's own shelves, so brackets match them; the
        // second is the dark wood of its furniture, used where a branch is called for.
        _paintSupports(c, level, r.floorColor.shade(-0.25f), r.floorColor.shade(-0.6f));
        _lightRoom(c, r);
        SceneColour::enrichBackdrop(img);
        _paintCloths(c, level, emoji);
        _paintProps(c, level, emoji);
    }
    return img;
}

Image Backgrounds::menu(double scale) {
    Image img(pixels(kWidth, scale), pixels(kHeight, scale), {0, 0, 0, 1});
    Canvas c(img, scale);
    // Designated initialisers have to follow the order in which Outdoor declares its members;
    // those left out keep their defaults. No level stands behind this scene, so there are no
    // supports, cloths or props to add.
    const Outdoor o{.land = Land::Graveyard,
                    .skyTop = Color::rgb(25, 20, 55),
                    .skyHorizon = Color::rgb(120, 80, 130),
                    .ground = Color::rgb(55, 60, 70),
                    .horizon = 520,
                    .moon = {1120, 170},
                    .trees = {{120, 840, 620}, {1310, 860, 560}}};
    _paintOutdoor(c, o, 4242);
    _vignette(c, kOutdoorVignette);
    // The house comes after the vignette and keeps its full colour at any place in the picture,
    // and it stands in front of the tombstones.
    _house(c, 540, 560, 340, 260, Color::rgb(30, 25, 40), 77);
    // Without the font the menu is still returned, just with no title or tagline, so a caller
    // cannot tell from the result that the text is absent.
    if (const TextPainter* bold = Fonts::bold()) {
        // Narrower than the mode panel (600 with its border), which rises over it.
        constexpr float kTitleMaxWidth = 520;
        bold->drawCentred(c, "Hollowseek", W / 2, 210,
                          titleStyle(150,
                                     Canvas::linear(0, 150, Color::rgb(255, 230, 140), 0, 300,
                                                    Color::rgb(230, 120, 40)),
                                     10, 8),
                          kTitleMaxWidth);
        bold->drawCentred(c, "Find what the night has hidden", W / 2, 330, taglineStyle(44, 5),
                          900);
    }
    return img;
}

}  // namespace assetgen
