#include "tools/assetgen/Backgrounds.h"

#include <cmath>
#include <iterator>

#include "game/level/LevelTables.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneProps.h"
#include "tools/assetgen/TitleStyle.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

constexpr float W = Backgrounds::kWidth;
constexpr float H = Backgrounds::kHeight;

// Mild texture so flat areas look painted.
Paint _textured(Paint base, std::uint32_t seed, float size, float amount) {
    Noise n(seed);
    return [=](float x, float y) {
        Color c = base(x, y);
        float v = n.fractal(x, y, size, 3) - 0.5f;
        return c.shade(v * amount * 2);
    };
}

Color _trunkColour(const Outdoor& o) {
    return o.ground.shade(-0.75f);
}

void _vignette(Canvas& c, float strength) {
    c.paintAll([=](float x, float y) {
        return Color{0.02f, 0.01f, 0.04f, edgeShade(x, y) * strength};
    });
}

void _lightPool(Canvas& c, Point at, float radius, Color color) {
    c.fill(Shape::circle(at.x, at.y, radius), [=](float x, float y) {
        float d = std::sqrt((x - at.x) * (x - at.x) + (y - at.y) * (y - at.y)) / radius;
        return color.withAlpha(color.a * (1 - d) * (1 - d));
    });
}

// ---- indoor pieces ----

void _paintWall(Canvas& c, const Room& r, std::uint32_t seed) {
    Color top = r.wallColor.shade(-0.25f), mid = r.wallColor;
    c.paintAll(_textured(Canvas::linear(0, 0, top, 0, r.floorY, mid), seed, 40, 0.06f));
    // Lines dark enough to read as painted pattern, not as a flat wash.
    Color line = r.wallColor.shade(-0.4f).withAlpha(0.8f);
    switch (r.wall) {
        case Wall::Stripes:
            for (float x = 0; x < W; x += 70) {
                c.fill(Shape::rect(x, 0, 26, r.floorY), r.wallColor.shade(0.12f).withAlpha(0.6f));
                c.fill(Shape::rect(x + 30, 0, 3, r.floorY), line);
                for (float y = 40 + std::fmod(x, 140.0f) / 2; y < r.floorY - 150; y += 70) {
                    c.fill(Shape::star(x + 13, y, 8, 3, 4, 0, 1), line.withAlpha(0.6f));
                }
            }
            break;
        case Wall::Damask:
            for (float y = 30; y < r.floorY; y += 80) {
                for (float x = (static_cast<int>(y / 80) % 2) * 45; x < W + 45; x += 90) {
                    c.fill(Shape::star(x, y, 16, 7, 4, 0, 2), line);
                    c.fill(Shape::circle(x, y, 4), r.wallColor.shade(0.12f));
                }
            }
            break;
        case Wall::Bricks: {
            c.paintAll(Canvas::solid(r.wallColor.shade(-0.45f).withAlpha(0.85f)));
            Noise n(seed + 7);
            for (int row = 0; row * 34 < r.floorY; ++row) {
                float y = row * 34.0f;
                for (float x = (row % 2) * -40.0f; x < W; x += 80) {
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
                    c.fill(Shape::rect(x + 2, y + 2, 52, 52, 5),
                           r.wallColor.shade(odd ? 0.16f : -0.06f));
                    c.fill(Shape::rect(x + 2, y + 2, 52, 52, 5).outline(1.5f), line);
                }
            }
            break;
        case Wall::Planks: {
            Noise n(seed + 3);
            for (float x = 0; x < W; x += 64) {
                float v = n.lattice(static_cast<int>(x), 1) - 0.5f;
                Paint grain = [=](float px, float py) {
                    float g = std::sin((py * 0.05f + n.value(px * 0.05f, py * 0.004f) * 6.0f));
                    return r.wallColor.shade(v * 0.35f + g * 0.08f);
                };
                c.fill(Shape::rect(x + 1, 0, 62, r.floorY), grain);
                c.fill(Shape::rect(x, 0, 2, r.floorY), line);
            }
            break;
        }
        case Wall::Plaster:
            c.paintAll(_textured(Canvas::solid(r.wallColor.withAlpha(0.0f)), seed, 12, 0.1f));
            for (int i = 0; i < 9; ++i) {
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
    float vx = W / 2, vy = top - 500;  // vanishing point above the wall
    switch (r.floor) {
        case Floor::Planks:
            for (float x = -1400; x < W + 1400; x += 110) {
                float t0 = (top - vy) / (H - vy);
                float xTop = vx + (x - vx) * t0;
                c.fill(Shape::capsule(xTop, top, x, H, 1.2f), seam);
            }
            for (float y = top + 30, step = 26; y < H; y += step, step *= 1.25f) {
                c.fill(Shape::rect(0, y, W, 1.5f), seam.withAlpha(0.35f));
            }
            break;
        case Floor::Checker: {
            std::vector<float> rows;
            for (float y = top, step = 24; y < H + step; y += step, step *= 1.22f) {
                rows.push_back(y);
            }
            for (size_t i = 0; i + 1 < rows.size(); ++i) {
                for (int k = -16; k < 16; ++k) {
                    if ((k + static_cast<int>(i)) % 2 != 0) {
                        continue;
                    }
                    auto at = [&](float y, int col) {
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
                float x = -rnd.uniform(0, 80);
                while (x < W) {
                    float w = rnd.uniform(90, 170) * (0.6f + (y - top) / 400);
                    c.fill(Shape::rect(x + 3, y + 2, w - 6, step - 4, 6),
                           r.floorColor.shade(rnd.uniform(-0.15f, 0.12f)));
                    x += w;
                }
            }
            break;
        }
    }
    // A rug in the middle of the room.
    c.fill(Shape::ellipse(W / 2 + 60, (top + H) / 2 + 40, 360, 70),
           r.light.shade(-0.55f).withAlpha(0.45f));
    c.fill(Shape::ellipse(W / 2 + 60, (top + H) / 2 + 40, 340, 62).outline(5),
           r.light.shade(-0.2f).withAlpha(0.35f));
}

void _books(Canvas& c, float x0, float x1, float bottom, float maxH, std::uint32_t seed) {
    Random rnd(seed);
    static const Color spines[] = {Color::rgb(120, 40, 40), Color::rgb(40, 70, 110),
                                   Color::rgb(60, 100, 60), Color::rgb(140, 110, 50),
                                   Color::rgb(90, 50, 100), Color::rgb(110, 80, 60)};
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
    for (float x = x0 + 10; x < x1 - 30; x += rnd.uniform(40, 80)) {
        float w = rnd.uniform(18, 30), h = rnd.uniform(26, 46);
        Color col = tone.shade(rnd.uniform(-0.2f, 0.1f)).withAlpha(0.85f);
        c.fill(Shape::rect(x, bottom - h, w, h, 6), col);
        c.fill(Shape::rect(x + w * 0.2f, bottom - h - 6, w * 0.6f, 8, 2), col.shade(-0.3f));
        c.fill(Shape::rect(x + 3, bottom - h + 5, 3, h - 12, 1.5f), Color{1, 1, 1, 0.18f});
    }
}

void _furniture(Canvas& c, const Room& r, Furniture kind, float cx, std::uint32_t seed) {
    float f = r.floorY;
    const FurnitureOutline outline = outlineOf(kind);
    Color wood = r.floorColor.shade(-0.35f), dark = r.floorColor.shade(-0.6f);
    Color shadow{0, 0, 0, 0.45f};
    switch (kind) {
        case Furniture::Bookcase: {
            Shape body = Shape::rect(cx - 140, f - 520, 280, 540, 4);
            c.shadow(body, 10, 6, 14, shadow);
            c.fill(body, Canvas::linear(cx - 140, 0, wood, cx + 140, 0, wood.shade(-0.3f)));
            c.fill(Shape::rect(cx - 126, f - 500, 252, 500), dark);
            for (size_t i = 1; i < outline.tops.size(); ++i) {
                const FurnitureTop& board = outline.tops[i];
                const float b = f - board.height;
                _books(c, cx - 122, cx + 122, b, 80, seed + static_cast<std::uint32_t>(i - 1));
                c.fill(Shape::rect(cx - board.halfWidth, b, 2 * board.halfWidth, 10),
                       wood.shade(0.1f));
            }
            const FurnitureTop& cap = outline.tops.front();
            c.fill(Shape::rect(cx - cap.halfWidth, f - cap.height, 2 * cap.halfWidth, 26, 3),
                   wood.shade(0.12f));
            break;
        }
        case Furniture::Cabinet: {
            Shape body = Shape::rect(cx - 120, f - 220, 240, 230, 6);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body, Canvas::linear(0, f - 220, wood.shade(0.1f), 0, f, wood.shade(-0.2f)));
            for (int i = 0; i < 2; ++i) {
                c.fill(Shape::rect(cx - 108 + i * 112, f - 196, 104, 180, 5).outline(4), dark);
                c.fill(Shape::circle(cx - 12 + i * 24, f - 110, 5), Color::rgb(200, 170, 90));
            }
            const FurnitureTop& top = outline.tops.front();
            c.fill(Shape::rect(cx - top.halfWidth, f - top.height, 2 * top.halfWidth, 18, 4),
                   wood.shade(0.2f));
            _jars(c, cx - top.halfWidth + 5, cx + top.halfWidth - 5, f - top.height,
                  r.wallColor.shade(0.2f), seed);
            break;
        }
        case Furniture::Table: {
            const FurnitureTop& board = outline.tops.front();
            Shape top =
                Shape::rect(cx - board.halfWidth, f - board.height, 2 * board.halfWidth, 22, 5);
            c.shadow(top, 0, 70, 20, shadow);
            c.fill(Shape::rect(cx - 190, f - 112, 20, 150), dark);
            c.fill(Shape::rect(cx + 170, f - 112, 20, 150), dark);
            c.fill(Shape::rect(cx - 200, f - 110, 400, 24), wood.shade(-0.15f));
            c.fill(top, Canvas::linear(0, f - 130, wood.shade(0.25f), 0, f - 108, wood));
            c.fill(Shape::polygon({{cx - 230, f - 132},
                                   {cx + 230, f - 132},
                                   {cx + 200, f - 60},
                                   {cx - 200, f - 60}}),
                   r.light.shade(-0.1f).withAlpha(0.35f));
            break;
        }
        case Furniture::Fireplace: {
            Shape body = Shape::rect(cx - 190, f - 300, 380, 310, 4);
            c.shadow(body, 8, 6, 14, shadow);
            c.fill(body, _textured(Canvas::solid(Color::rgb(120, 110, 105)), seed, 10, 0.12f));
            const FurnitureTop& mantel = outline.tops.front();
            c.fill(
                Shape::rect(cx - mantel.halfWidth, f - mantel.height, 2 * mantel.halfWidth, 30, 4),
                Color::rgb(90, 80, 78));
            Shape mouth = Shape::rect(cx - 120, f - 200, 240, 200, 90)
                              .intersected(Shape::rect(cx - 120, f - 200, 240, 200));
            c.fill(mouth, Color::rgb(25, 15, 12));
            _lightPool(c, {cx, f - 40}, 150, Color::rgb(255, 150, 60, 0.8f));
            for (int i = 0; i < 5; ++i) {
                float x = cx - 60 + i * 30;
                c.fill(Shape::star(x, f - 50, 36 - std::abs(i - 2) * 8, 10, 3, 0, 4),
                       Color::rgb(255, 190 - i * 10, 70, 0.85f));
            }
            c.fill(Shape::rect(cx - 90, f - 26, 180, 20, 8), Color::rgb(70, 40, 25));
            break;
        }
        case Furniture::Armchair: {
            Color cloth = r.light.shade(-0.45f);
            Shape back = Shape::rect(cx - 110, f - 260, 220, 200, 60);
            c.shadow(back, 10, 40, 16, shadow);
            c.fill(back, Canvas::linear(0, f - 260, cloth.shade(0.15f), 0, f - 60, cloth));
            const FurnitureTop& seat = outline.tops.front();
            c.fill(Shape::rect(cx - seat.halfWidth, f - seat.height, 2 * seat.halfWidth, 90, 30),
                   cloth.shade(-0.1f));
            c.fill(Shape::rect(cx - 150, f - 160, 50, 130, 22), cloth.shade(0.05f));
            c.fill(Shape::rect(cx + 100, f - 160, 50, 130, 22), cloth.shade(0.05f));
            c.fill(Shape::rect(cx - 130, f - 40, 16, 40, 4), dark);
            c.fill(Shape::rect(cx + 114, f - 40, 16, 40, 4), dark);
            break;
        }
        case Furniture::Barrels:
            for (const FurnitureTop& top : outline.tops) {
                float x = cx + top.dx, y = f - 10;
                Shape body = Shape::rect(x - top.halfWidth, f - top.height, 2 * top.halfWidth,
                                         top.height - 10, 30);
                c.shadow(body, 6, 4, 10, shadow);
                c.fill(body,
                       Canvas::linear(x - 50, 0, wood.shade(-0.2f), x + 50, 0, wood.shade(0.1f)));
                for (float h : {30.0f, 120.0f}) {
                    c.fill(Shape::rect(x - 50, y - h - 5, 100, 9), Color::rgb(60, 60, 65));
                }
            }
            break;
        case Furniture::Arch: {
            Shape door = Shape::rect(cx - 110, f - 380, 220, 390, 110)
                             .intersected(Shape::rect(cx - 110, f - 380, 220, 380));
            c.fill(door.grown(16), r.wallColor.shade(-0.4f));
            c.fill(door, Canvas::linear(0, f - 380, Color::rgb(20, 18, 30), 0, f,
                                        Color::rgb(45, 35, 40)));
            for (float y = f - 300; y < f; y += 46) {
                c.fill(Shape::rect(cx - 100, y, 200, 3), Color{0, 0, 0, 0.4f});
            }
            break;
        }
        case Furniture::Clock: {
            Shape body = Shape::rect(cx - outline.halfWidth, f - outline.height,
                                     2 * outline.halfWidth, outline.height + 10, 10);
            c.shadow(body, 8, 6, 12, shadow);
            c.fill(body, Canvas::linear(cx - 50, 0, wood, cx + 50, 0, wood.shade(-0.3f)));
            c.fill(Shape::circle(cx, f - 400, 38), Color::rgb(230, 220, 190));
            c.fill(Shape::circle(cx, f - 400, 38).outline(4), Color::rgb(180, 150, 70));
            c.fill(Shape::capsule(cx, f - 400, cx, f - 425, 2), dark);
            c.fill(Shape::capsule(cx, f - 400, cx + 18, f - 392, 2), dark);
            c.fill(Shape::rect(cx - 30, f - 330, 60, 250, 26), Color::rgb(30, 22, 20));
            c.fill(Shape::circle(cx + 10, f - 130, 16), Color::rgb(200, 170, 80));
            break;
        }
        case Furniture::Curtains:
            for (int side : {-1, 1}) {
                float x = cx + side * 150;
                Color cloth = r.light.shade(-0.5f);
                Paint folds = [=](float px, float py) {
                    return cloth.shade(std::sin(px * 0.22f) * 0.12f + (py / H) * -0.1f);
                };
                c.fill(Shape::polygon({{x - 70, 20},
                                       {x + 70, 20},
                                       {x + 40 + side * 20, f - 40},
                                       {x - 40 + side * 20, f - 40}}),
                       folds);
            }
            c.fill(Shape::rect(cx - 260, 12, 520, 14, 7), Color::rgb(150, 120, 60));
            break;
    }
}

// A night window; `moon` where the moon shows in it (one sky has one moon, whatever the
// number of windows).
void _window(Canvas& c, const Room& r, float cx, bool moon, std::uint32_t seed) {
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

void _cobweb(Canvas& c, float x, float y, float size, int dir) {
    Color silk{0.9f, 0.9f, 0.95f, 0.35f};
    for (int i = 0; i <= 4; ++i) {
        float a = static_cast<float>(M_PI / 2) * i / 4;
        c.fill(Shape::capsule(x, y, x + dir * std::cos(a) * size, y + std::sin(a) * size, 0.8f),
               silk);
    }
    for (float rr = size * 0.25f; rr < size; rr += size * 0.22f) {
        for (int i = 0; i < 4; ++i) {
            float a0 = static_cast<float>(M_PI / 2) * i / 4,
                  a1 = static_cast<float>(M_PI / 2) * (i + 1) / 4;
            c.fill(Shape::capsule(x + dir * std::cos(a0) * rr, y + std::sin(a0) * rr,
                                  x + dir * std::cos(a1) * rr * 0.92f,
                                  y + std::sin(a1) * rr * 0.92f, 0.7f),
                   silk);
        }
    }
}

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
        for (float x = 200; x < W; x += 340) {
            c.fill(Shape::rect(x, 94, 26, r.floorY - 250), beam);
            c.fill(Shape::rect(x, 94, 6, r.floorY - 250), beam.shade(0.3f));
            c.fill(Shape::rect(x + 20, 94, 6, r.floorY - 250), beam.shade(-0.35f));
        }
    }
    for (size_t i = 0; i < r.windows.size(); ++i) {
        _window(c, r, r.windows[i], i == 0, seed + 31 * static_cast<std::uint32_t>(i));
    }
    for (size_t i = 0; i < r.shelves.size(); ++i) {
        const float y = r.shelves[i].y, half = r.shelves[i].halfWidth, cx = r.shelves[i].centre;
        Color wood = r.floorColor.shade(-0.25f);
        c.shadow(Shape::rect(cx - half, y, half * 2, 14), 0, 10, 8, Color{0, 0, 0, 0.4f});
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
    for (auto [kind, x] : r.furniture) {
        _furniture(c, r, kind, x, seed + static_cast<std::uint32_t>(x));
    }
}

// The room's lamp light, the cobwebs in the upper corners and the darker edges, over everything
// painted before.
void _lightRoom(Canvas& c, const Room& r) {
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
    std::function<void(float, float, float, float, int)> branch =
        [&](float bx, float by, float angle, float len, int depth) {
            float ex = bx + std::sin(angle) * len, ey = by - std::cos(angle) * len;
            c.fill(Shape::capsule(bx, by, ex, ey, std::max(1.0f, len * 0.06f)), col);
            if (depth > 0) {
                branch(ex, ey, angle - rnd.uniform(0.3f, 0.7f), len * 0.68f, depth - 1);
                branch(ex, ey, angle + rnd.uniform(0.3f, 0.7f), len * 0.68f, depth - 1);
            }
        };
    for (int i = 0; i < 4; ++i) {
        float y = base - height * (0.45f + i * 0.15f);
        branch(x, y, (i % 2 ? 1 : -1) * rnd.uniform(0.5f, 1.1f), height * 0.35f, 3);
    }
}

void _hills(Canvas& c, float baseY, float amplitude, const Color& col, std::uint32_t seed) {
    Noise n(seed);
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
    if (rnd.uniform() < 0.5f) {
        c.fill(Shape::rect(x - 3, base - h * 0.8f, 6, h * 0.4f), Color::rgb(70, 70, 80));
        c.fill(Shape::rect(x - 12, base - h * 0.7f, 24, 6), Color::rgb(70, 70, 80));
    } else {
        c.fill(Shape::rect(x - w * 0.3f, base - h * 0.6f, w * 0.6f, 4), Color::rgb(80, 80, 90));
        c.fill(Shape::rect(x - w * 0.3f, base - h * 0.5f, w * 0.5f, 4), Color::rgb(80, 80, 90));
    }
}

void _lantern(Canvas& c, float x, float y) {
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
        const float y = top + (H - top) * std::sqrt(rnd.uniform());
        const float x = rnd.uniform(0, W);
        const float depth = (y - o.horizon) / (H - o.horizon);
        const float pathHalf = 40 + 280 * (y - o.horizon - 60) / (H - o.horizon - 60);
        if (o.land == Land::Garden && std::abs(x - W / 2) < pathHalf + 6) {
            continue;
        }
        const float tall = 6 + 16 * depth * rnd.uniform(0.7f, 1.2f);
        const Color blade = o.ground.shade(rnd.uniform(-0.5f, 0.3f));
        for (int k = -2; k <= 2; ++k) {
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
    for (int i = 0; i < 5; ++i) {
        const Shape crater = Shape::circle(o.moon.x + rnd.uniform(-35, 35),
                                           o.moon.y + rnd.uniform(-35, 35), rnd.uniform(5, 12));
        if (o.moonDisc) {
            c.fill(crater, Color::rgb(200, 195, 170, 0.6f));
        }
    }
    // Clouds.
    for (int i = 0; i < 4; ++i) {
        float cx = rnd.uniform(100, W - 100), cy = rnd.uniform(60, o.horizon * 0.55f);
        for (int k = 0; k < 5; ++k) {
            c.fill(Shape::ellipse(cx + k * 40 - 80, cy + rnd.uniform(-10, 10), rnd.uniform(50, 90),
                                  rnd.uniform(14, 24)),
                   o.skyHorizon.shade(0.15f).withAlpha(0.25f));
        }
    }
    Color far = Color::mix(o.skyHorizon, o.ground, 0.45f).shade(-0.1f);
    Color mid = Color::mix(o.skyHorizon, o.ground, 0.7f).shade(-0.25f);
    _hills(c, o.horizon, 90, far, seed + 1);
    if (o.land == Land::Street || o.land == Land::Garden) {
        _house(c, 980, o.horizon + 20, 240, 200, mid.shade(-0.3f), seed + 5);
        if (o.land == Land::Street) {
            _house(c, 160, o.horizon + 30, 260, 240, mid.shade(-0.35f), seed + 6);
        }
    }
    _hills(c, o.horizon + 50, 60, mid, seed + 2);
    // Fog along the horizon.
    c.fill(Shape::rect(0, o.horizon - 40, W, 160), [&](float, float y) {
        float t = 1 - std::abs(y - (o.horizon + 40)) / 80;
        return Color{0.85f, 0.85f, 0.95f, 0.18f * std::max(0.0f, t)};
    });
    Color ground = o.ground;
    Noise grass(seed + 9);
    c.fill(Shape::rect(0, o.horizon + 60, W, H), [&](float x, float y) {
        float t = (y - o.horizon - 60) / (H - o.horizon - 60);
        return ground.shade(-0.3f + t * 0.3f + (grass.fractal(x, y * 2.5f, 25, 3) - 0.5f) * 0.25f);
    });
    if (o.land == Land::Garden || o.land == Land::Street) {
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
            for (float x = -cobbles.uniform(0, step); x < W; x += step * 1.6f) {
                c.fill(Shape::rect(x + 1, y + 1, step * 1.6f - 3, step - 2, step * 0.3f),
                       Color::rgb(95, 90, 100).shade(cobbles.uniform(-0.6f, 0.4f)).withAlpha(0.9f));
            }
        }
    }
    if (o.land != Land::Street) {
        _grassTufts(c, o, seed + 13);
    }
    for (size_t i = 0; i < std::size(Outdoor::kTrees); ++i) {
        const Outdoor::Tree& t = Outdoor::kTrees[i];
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
            for (float y : {o.horizon + 30, o.horizon + 82}) {
                c.fill(Shape::rect(0, y, W, 6), iron);
            }
            for (int i = 0; i < 7; ++i) {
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
            _lantern(c, 330, 380);
            _lantern(c, 1100, 400);
            break;
        case Land::Garden: {
            // Beds either side of the path, near and far, smaller with distance.
            const Point beds[] = {{250, o.horizon + 190},
                                  {1170, o.horizon + 200},
                                  {300, o.horizon + 395},
                                  {1160, o.horizon + 400}};
            for (size_t i = 0; i < std::size(beds); ++i) {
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
}

// What holds up the objects that the level's table places on the wall or by a tree: a small
// shelf under a thing's foot, a nail and a cord above a hanging picture, a branch grown from the
// nearer trunk; and a soft contact shadow under everything that stands.
void _paintSupports(Canvas& c, int level, const Color& wood, const Color& bark) {
    const PlacedRows placed = placedRowsFor(level);
    for (const PlacedRow& p : placed.rows) {
        const ObjectInfo& row = *p.row;
        const ObjectArt* art = p.art;
        const float size = p.size, left = p.left, top = p.top;
        const Support* support = p.support;
        // A row whose place the level fixes may rest on none of its kind's supports: indoors it
        // gets a shelf or a nail of its own where it is; outdoors it lies far off in the field.
        const SupportType type = support                     ? support->type
                                 : art->place == Place::Sky  ? SupportType::Air
                                 : isOutdoor(level)          ? SupportType::Ground
                                 : art->place == Place::Wall ? SupportType::Hook
                                                             : SupportType::Bracket;
        const Point at = anchorOf(type, left, top, size);
        switch (type) {
            case SupportType::Ground:
            case SupportType::Ledge:
                c.fill(Shape::ellipse(at.x, at.y - 1, size * 0.36f, size * 0.07f),
                       Color{0.02f, 0.01f, 0.03f, 0.35f});
                break;
            case SupportType::Bracket: {
                // Wide enough for the things that keep the object company on it.
                const float half = size * (row.isObject ? 1.05f : 0.6f);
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
                const float nailY = top + footInset(size) - 8;
                const Color cord = Color::rgb(60, 45, 35, 0.85f);
                c.fill(Shape::capsule(at.x, nailY, left + size * 0.28f, top + size * 0.3f, 0.9f),
                       cord);
                c.fill(Shape::capsule(at.x, nailY, left + size * 0.72f, top + size * 0.3f, 0.9f),
                       cord);
                c.fill(Shape::circle(at.x, nailY, 3.2f), Color::rgb(70, 65, 60));
                c.fill(Shape::circle(at.x - 0.8f, nailY - 0.8f, 1.2f), Color::rgb(190, 185, 170));
                break;
            }
            case SupportType::Branch: {
                const float trunk = nearestTree(at.x).x;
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

// The scene's props, each with a soft contact shadow under its foot, over the scene's light:
// they carry the light of their spot themselves, as the objects do.
void _paintProps(Canvas& c, int level, ShadedEmoji& emoji) {
    for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
        const float cx = prop.left + prop.width / 2, foot = prop.top + prop.height;
        if (prop.hung) {
            // A nail and a cord, as for the objects that hang.
            const float nailY = prop.top - 6;
            const Color cord = Color::rgb(60, 45, 35, 0.85f);
            c.fill(Shape::capsule(cx, nailY, prop.left + prop.width * 0.3f,
                                  prop.top + prop.height * 0.25f, 0.8f),
                   cord);
            c.fill(Shape::capsule(cx, nailY, prop.left + prop.width * 0.7f,
                                  prop.top + prop.height * 0.25f, 0.8f),
                   cord);
            c.fill(Shape::circle(cx, nailY, 2.6f), Color::rgb(70, 65, 60));
            // It stands a little off the wall, so the wall takes its shadow.
            c.shadow(Shape::ellipse(cx, prop.top + prop.height * 0.55f, prop.width * 0.4f,
                                    prop.height * 0.4f),
                     4, 6, 6, Color{0, 0, 0, 0.35f});
        } else if (!prop.grows) {
            c.fill(Shape::ellipse(cx, foot - 1, prop.width * 0.42f, prop.height * 0.07f + 1),
                   Color{0.02f, 0.01f, 0.03f, 0.5f});
        }
        c.drawImage(SceneProps::picture(level, prop, c.scale(), emoji), prop.left, prop.top);
    }
}

}  // namespace

Image Backgrounds::level(int level, double scale, ShadedEmoji& emoji) {
    if (level < 1 || level > kLevels) {
        level = 1;
    }
    Image img(pixels(kWidth, scale), pixels(kHeight, scale), {0, 0, 0, 1});
    Canvas c(img, scale);
    std::uint32_t seed = 1000u + static_cast<std::uint32_t>(level) * 7919u;
    if (isOutdoor(level)) {
        const Outdoor o = outdoorFor(level);
        _paintOutdoor(c, o, seed);
        _paintSupports(c, level, Color::rgb(110, 80, 50), _trunkColour(o));
        _vignette(c, kOutdoorVignette);
        _paintProps(c, level, emoji);
    } else {
        const Room r = roomFor(level);
        _paintRoom(c, r, seed);
        _paintSupports(c, level, r.floorColor.shade(-0.25f), r.floorColor.shade(-0.6f));
        _lightRoom(c, r);
        _paintProps(c, level, emoji);
    }
    return img;
}

Image Backgrounds::menu(double scale) {
    Image img(pixels(kWidth, scale), pixels(kHeight, scale), {0, 0, 0, 1});
    Canvas c(img, scale);
    const Outdoor o{.land = Land::Graveyard,
                    .skyTop = Color::rgb(25, 20, 55),
                    .skyHorizon = Color::rgb(120, 80, 130),
                    .ground = Color::rgb(55, 60, 70),
                    .horizon = 520,
                    .moon = {1120, 170}};
    _paintOutdoor(c, o, 4242);
    _vignette(c, kOutdoorVignette);
    _house(c, 540, 560, 340, 260, Color::rgb(30, 25, 40), 77);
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
