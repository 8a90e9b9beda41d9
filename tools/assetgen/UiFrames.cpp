/*
 * Lists the game's interface pictures, giving each a name, a size in points, a sheet number (1 or
 * 2) and a function that paints it. Building the list paints nothing; the pixels appear when the
 * caller runs an entry's function on a canvas. Those functions share a few painters for buttons,
 * panels, banners, stars and icons, which take their size from the canvas or their arguments and
 * paint from back to front, so later shapes cover earlier ones. The level pictures also read the
 * caller's background images through stored pointers, so those images must stay in place until the
 * painting is done.
 */
#include "tools/assetgen/UiFrames.h"

#include <cmath>

#include "game/app/ScreenLayout.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Noise.h"

namespace assetgen {
namespace {

// Color::rgb takes channels from 0 to 255, while the brace form Color{r, g, b, a} used below takes
// 0 to 1. kInk is the dark edge shared by the shapes; the others are base colours from which the
// painters derive their gradients and edges with shade().
const Color kInk = Color::rgb(40, 20, 45);
const Color kGold = Color::rgb(240, 190, 80);
const Color kPurple = Color::rgb(110, 60, 150);
const Color kGreen = Color::rgb(70, 160, 80);
const Color kOrange = Color::rgb(235, 130, 40);
const Color kRed = Color::rgb(200, 60, 60);
const Color kBlue = Color::rgb(60, 120, 200);
const Color kTeal = Color::rgb(40, 150, 150);
const Color kGrey = Color::rgb(120, 120, 130);
// The clear band above the mode panel's wood, in its frame.
constexpr float kModePanelClearTop = 24;

// Chooses the drawing in _icon. None paints nothing, and _button also tests for it so that a label
// without an icon gets the whole width.
enum class Icon {
    None,
    Magnifier,
    Pause,
    Note,
    Speaker,
    Cross,
    Check,
    ArrowLeft,
    Padlock,
    Star,
    House,
    Replay,
    Download,
    Play,
    Shuffle,
    Picture,
    Silhouette,
    Bin,
    Grid
};

void _star(Canvas& c, float cx, float cy, float r, const Color& fill, const Color& edge) {
    Shape s = Shape::star(cx, cy, r, r * 0.48f, 5, 0, r * 0.08f);
    c.shadow(s, 0, r * 0.08f, r * 0.12f, Color{0, 0, 0, 0.45f});
    c.fill(s.grown(r * 0.07f), edge);
    c.fill(s, Canvas::linear(cx, cy - r, fill.shade(0.35f), cx, cy + r, fill.shade(-0.2f)));
    c.fill(Shape::star(cx - r * 0.05f, cy - r * 0.1f, r * 0.45f, r * 0.2f, 5, 0, r * 0.04f),
           Color{1, 1, 1, 0.35f});
}

// Draws an icon centred on (cx, cy). Offsets and strokes are fractions of s, so an icon keeps its
// proportions at any size; y grows downwards, so a negative offset is above the centre. Details
// that must stand out against col use a darkened shade of it, and Star brings its own colours.
void _icon(Canvas& c, Icon kind, float cx, float cy, float s, const Color& col) {
    float t = s * 0.12f;  // stroke
    switch (kind) {
        case Icon::None:
            break;
        case Icon::Magnifier:
            c.fill(Shape::circle(cx - s * 0.1f, cy - s * 0.1f, s * 0.28f).outline(t * 1.2f), col);
            c.fill(Shape::circle(cx - s * 0.1f, cy - s * 0.1f, s * 0.22f),
                   Color{0.8f, 0.9f, 1, 0.45f});
            // The handle starts 0.22 s right of and below the lens centre, about 0.31 s away along
            // the diagonal. That is just outside the ring's radius of 0.28 s, and the capsule's
            // round end closes the gap.
            c.fill(Shape::capsule(cx + s * 0.12f, cy + s * 0.12f, cx + s * 0.38f, cy + s * 0.38f,
                                  t * 0.9f),
                   col);
            break;
        case Icon::Pause:
            // The bars cover -0.26 to -0.08 and 0.08 to 0.26 of s, which keeps the pair symmetric
            // about cx with a gap of 0.16 s.
            c.fill(Shape::rect(cx - s * 0.26f, cy - s * 0.3f, s * 0.18f, s * 0.6f, t * 0.4f), col);
            c.fill(Shape::rect(cx + s * 0.08f, cy - s * 0.3f, s * 0.18f, s * 0.6f, t * 0.4f), col);
            break;
        case Icon::Note:
            c.fill(Shape::ellipse(cx - s * 0.16f, cy + s * 0.22f, s * 0.15f, s * 0.11f), col);
            c.fill(Shape::ellipse(cx + s * 0.2f, cy + s * 0.14f, s * 0.15f, s * 0.11f), col);
            // Both stems are 0.52 s long and end at the height of their note head's centre: -0.3 +
            // 0.52 = 0.22 on the left and -0.38 + 0.52 = 0.14 on the right. Moving a head means
            // moving its stem and the slanted beam too.
            c.fill(Shape::rect(cx - s * 0.06f, cy - s * 0.3f, t * 0.7f, s * 0.52f), col);
            c.fill(Shape::rect(cx + s * 0.3f, cy - s * 0.38f, t * 0.7f, s * 0.52f), col);
            c.fill(Shape::polygon({{cx - s * 0.06f, cy - s * 0.3f},
                                   {cx + s * 0.38f, cy - s * 0.4f},
                                   {cx + s * 0.38f, cy - s * 0.26f},
                                   {cx - s * 0.06f, cy - s * 0.16f}}),
                   col);
            break;
        case Icon::Speaker:
            c.fill(Shape::polygon({{cx - s * 0.36f, cy - s * 0.12f},
                                   {cx - s * 0.18f, cy - s * 0.12f},
                                   {cx + s * 0.04f, cy - s * 0.32f},
                                   {cx + s * 0.04f, cy + s * 0.32f},
                                   {cx - s * 0.18f, cy + s * 0.12f},
                                   {cx - s * 0.36f, cy + s * 0.12f}}),
                   col);
            for (float r : {0.2f, 0.34f}) {
                // A full ring clipped to a rectangle that starts 0.06 s right of the ring's
                // centre, which leaves just the arc on the side the speaker faces.
                Shape arc =
                    Shape::circle(cx + s * 0.04f, cy, s * r)
                        .outline(t * 0.7f)
                        .intersected(Shape::rect(cx + s * 0.1f, cy - s * 0.4f, s * 0.4f, s * 0.8f));
                c.fill(arc, col);
            }
            break;
        case Icon::Cross:
            c.fill(
                Shape::capsule(cx - s * 0.25f, cy - s * 0.25f, cx + s * 0.25f, cy + s * 0.25f, t),
                col);
            c.fill(
                Shape::capsule(cx + s * 0.25f, cy - s * 0.25f, cx - s * 0.25f, cy + s * 0.25f, t),
                col);
            break;
        case Icon::Check:
            c.fill(Shape::capsule(cx - s * 0.3f, cy, cx - s * 0.08f, cy + s * 0.24f, t * 1.1f),
                   col);
            // Starts at the exact point where the short stroke ends, so the two round caps merge
            // into one smooth corner.
            c.fill(Shape::capsule(cx - s * 0.08f, cy + s * 0.24f, cx + s * 0.32f, cy - s * 0.26f,
                                  t * 1.1f),
                   col);
            break;
        case Icon::ArrowLeft:
            c.fill(Shape::polygon({{cx - s * 0.34f, cy},
                                   {cx, cy - s * 0.3f},
                                   {cx, cy - s * 0.12f},
                                   {cx + s * 0.32f, cy - s * 0.12f},
                                   {cx + s * 0.32f, cy + s * 0.12f},
                                   {cx, cy + s * 0.12f},
                                   {cx, cy + s * 0.3f}})
                       .grown(t * 0.2f),
                   col);
            break;
        case Icon::Padlock:
            // The shackle is a whole rounded outline whose corner radius, 0.2 s, is half its
            // width, making the top a semicircle. It runs down to 0.08 s below cy, and the body,
            // which starts at -0.1 s, must be painted after it to hide the lower part.
            c.fill(
                Shape::rect(cx - s * 0.2f, cy - s * 0.42f, s * 0.4f, s * 0.5f, s * 0.2f).outline(t),
                col);
            c.fill(Shape::rect(cx - s * 0.32f, cy - s * 0.1f, s * 0.64f, s * 0.5f, t), col);
            c.fill(Shape::circle(cx, cy + s * 0.1f, t * 0.8f), col.shade(-0.6f));
            c.fill(Shape::rect(cx - t * 0.3f, cy + s * 0.1f, t * 0.6f, s * 0.16f),
                   col.shade(-0.6f));
            break;
        case Icon::Star:
            _star(c, cx, cy, s * 0.42f, kGold, kInk);
            break;
        case Icon::House:
            c.fill(Shape::polygon({{cx - s * 0.38f, cy - s * 0.02f},
                                   {cx, cy - s * 0.38f},
                                   {cx + s * 0.38f, cy - s * 0.02f}})
                       .grown(t * 0.3f),
                   col);
            // The walls begin 0.04 s above the roof's base line, so no gap shows between the two
            // shapes.
            c.fill(Shape::rect(cx - s * 0.26f, cy - s * 0.06f, s * 0.52f, s * 0.4f, t * 0.3f), col);
            c.fill(Shape::rect(cx - s * 0.07f, cy + s * 0.1f, s * 0.14f, s * 0.24f),
                   col.shade(-0.6f));
            break;
        case Icon::Replay: {
            // Cuts a wedge out of the ring, from about 3 to 31 degrees above the horizontal on the
            // right. The wedge runs out to cx + s, well past the ring's 0.28 s radius, so it
            // removes the full thickness of the stroke; the arrowhead below is then placed over
            // the opening.
            Shape ring = Shape::circle(cx, cy, s * 0.28f)
                             .outline(t)
                             .minus(Shape::polygon(
                                 {{cx, cy}, {cx + s, cy - s * 0.6f}, {cx + s, cy - s * 0.05f}}));
            c.fill(ring, col);
            c.fill(Shape::polygon({{cx + s * 0.18f, cy - s * 0.36f},
                                   {cx + s * 0.44f, cy - s * 0.2f},
                                   {cx + s * 0.18f, cy - s * 0.04f}}),
                   col);
            break;
        }
        case Icon::Download:
            c.fill(Shape::rect(cx - t * 0.8f, cy - s * 0.36f, t * 1.6f, s * 0.4f), col);
            // The head starts at cy while the shaft runs on to 0.04 s below it, so the two overlap
            // without a seam.
            c.fill(
                Shape::polygon({{cx - s * 0.24f, cy}, {cx + s * 0.24f, cy}, {cx, cy + s * 0.26f}}),
                col);
            c.fill(Shape::rect(cx - s * 0.34f, cy + s * 0.3f, s * 0.68f, t, t * 0.4f), col);
            break;
        case Icon::Play:
            c.fill(Shape::polygon({{cx - s * 0.2f, cy - s * 0.3f},
                                   {cx + s * 0.32f, cy},
                                   {cx - s * 0.2f, cy + s * 0.3f}})
                       .grown(t * 0.3f),
                   col);
            break;
        case Icon::Shuffle:
            // Two crossing paths, each ending in a wide arrowhead, so it does not read as a cross.
            for (float dir : {1.0f, -1.0f}) {
                // With dir = 1 the path falls from upper left to lower right, and with -1 it is
                // mirrored. The shaft ends at 0.1 s, inside the arrowhead that starts at 0.06 s.
                // The heads sit 0.22 s above and below cy and are 0.15 s high to each side, which
                // leaves 0.14 s between them.
                float y0 = cy - dir * s * 0.22f, y1 = cy + dir * s * 0.22f;
                c.fill(Shape::capsule(cx - s * 0.38f, y0, cx + s * 0.1f, y1, t * 0.55f), col);
                c.fill(Shape::polygon({{cx + s * 0.06f, y1 - s * 0.15f},
                                       {cx + s * 0.42f, y1},
                                       {cx + s * 0.06f, y1 + s * 0.15f}}),
                       col);
            }
            break;
        case Icon::Picture:
            c.fill(Shape::rect(cx - s * 0.36f, cy - s * 0.28f, s * 0.72f, s * 0.56f, t * 0.5f),
                   col);
            // The hills and the sun keep fixed colours whatever col is, and are painted over the
            // card, which is filled with col.
            c.fill(Shape::polygon({{cx - s * 0.3f, cy + s * 0.22f},
                                   {cx - s * 0.08f, cy - s * 0.06f},
                                   {cx + s * 0.1f, cy + s * 0.12f},
                                   {cx + s * 0.18f, cy + s * 0.04f},
                                   {cx + s * 0.3f, cy + s * 0.22f}}),
                   kGreen.shade(-0.2f));
            c.fill(Shape::circle(cx + s * 0.16f, cy - s * 0.12f, s * 0.07f), kGold);
            break;
        case Icon::Silhouette:
            c.fill(Shape::circle(cx, cy - s * 0.16f, s * 0.16f), col);
            c.fill(Shape::rect(cx - s * 0.28f, cy + s * 0.04f, s * 0.56f, s * 0.34f, s * 0.16f),
                   col);
            break;
        case Icon::Bin:
            c.fill(Shape::rect(cx - s * 0.24f, cy - s * 0.2f, s * 0.48f, s * 0.56f, t * 0.4f), col);
            c.fill(Shape::rect(cx - s * 0.32f, cy - s * 0.3f, s * 0.64f, t, t * 0.4f), col);
            c.fill(Shape::rect(cx - s * 0.08f, cy - s * 0.38f, s * 0.16f, t, t * 0.3f), col);
            break;
        case Icon::Grid:
            // i % 2 is the column and i / 2 the row. Cells of 0.26 s at a pitch of 0.34 s leave
            // gaps of 0.08 s and span -0.3 to 0.3, so the grid stays centred.
            for (int i = 0; i < 4; ++i) {
                c.fill(Shape::rect(cx - s * 0.3f + (i % 2) * s * 0.34f,
                                   cy - s * 0.3f + (i / 2) * s * 0.34f, s * 0.26f, s * 0.26f,
                                   t * 0.4f),
                       col);
            }
            break;
    }
}

// The common look of the labels. Outline and shadow scale with the letters: size 40 gives an
// outline of 5.6 points and a shadow 2.4 points down. Callers get a copy and change single fields,
// such as the fill, for their variants.
TextPainter::Style _labelStyle(float size, const Color& outline) {
    TextPainter::Style s;
    s.size = size;
    s.fill = Canvas::solid(Color::rgb(255, 250, 235));
    s.outline = outline;
    s.outlineWidth = size * 0.14f;
    s.shadow = Color{0, 0, 0, 0.35f};
    s.shadowDy = size * 0.06f;
    return s;
}

// Paints one line centred on cx, shrunk when it is wider than maxWidth. If the chosen font is null
// the text is left out without an error, and the rest of the frame is still painted.
void _text(Canvas& c, const std::string& line, float cx, float cy, const TextPainter::Style& style,
           float maxWidth, bool bold = true) {
    if (const TextPainter* t = bold ? Fonts::bold() : Fonts::regular()) {
        t->drawCentred(c, line, cx, cy, style, maxWidth);
    }
}

// A pill button filling the canvas: colour, optional icon at the left, label.
void _button(Canvas& c, const Color& base, const std::string& label, Icon ic) {
    float w = c.widthPoints(), h = c.heightPoints(), m = 4;
    // The body is 4 points shorter than the margins allow, because its darker copy is moved 4
    // points down as the button's lower lip. For a height of 96 the body covers 4 to 88 and the
    // lip ends at 92.
    Shape body = Shape::rect(m, m, w - 2 * m, h - 2 * m - 4, (h - 2 * m) * 0.4f);
    c.fill(body.moved(0, 4), base.shade(-0.55f));
    c.fill(body.grown(1.5f), kInk);
    c.fill(body, Canvas::linear(0, m, base.shade(0.25f), 0, h - m, base.shade(-0.2f)));
    c.fill(Shape::rect(m + h * 0.2f, m + 4, w - 2 * m - h * 0.4f, (h - 2 * m) * 0.32f,
                       (h - 2 * m) * 0.16f),
           Color{1, 1, 1, 0.25f});
    float iconSize = h * 0.62f;
    float textLeft = m + 10, textRight = w - m - 10;
    if (ic != Icon::None) {
        // Here h / 2 - 2 is the middle of the body, which sits above the canvas's middle because
        // of the lip. On a 300 x 96 button the icon is 59.5 points wide with its centre at x = 53,
        // so the label gets the space from about 83 to 286 and is centred at 184.
        float ix = m + h * 0.2f + iconSize / 2;
        _icon(c, ic, ix, h / 2 - 2, iconSize, Color::rgb(255, 250, 235));
        textLeft = ix + iconSize / 2;
    }
    if (!label.empty()) {
        _text(c, label, (textLeft + textRight) / 2, h / 2 - 2,
              _labelStyle(h * 0.42f, base.shade(-0.6f)), textRight - textLeft);
    }
}

// Takes its measures from the width alone, so the canvas must be about square. At a width of 88
// the disc has radius 39 and centre (44, 42), and its lower edge reaches 84, that is w - 4; a
// canvas less tall than that would cut it off.
void _roundButton(Canvas& c, const Color& base, Icon ic, bool disabled) {
    float w = c.widthPoints(), r = w / 2 - 5;
    // A disabled button ignores base, so the disabled frames differ from each other by their icon
    // and size, not by their colour.
    Color b = disabled ? kGrey : base;
    Shape disc = Shape::circle(w / 2, w / 2 - 2, r);
    c.fill(disc.moved(0, 3), b.shade(-0.6f));
    c.fill(disc.grown(1.5f), kInk);
    // The gradient's centre lies up and left of the disc's centre, so the light seems to come from
    // the upper left.
    c.fill(disc, Canvas::radial(w / 2 - r * 0.3f, w / 2 - r * 0.4f, r * 1.6f, b.shade(0.35f),
                                b.shade(-0.3f)));
    c.fill(Shape::ellipse(w / 2, w / 2 - r * 0.5f, r * 0.6f, r * 0.3f), Color{1, 1, 1, 0.22f});
    _icon(c, ic, w / 2, w / 2 - 2, r * 1.15f,
          disabled ? Color::rgb(200, 200, 205) : Color::rgb(255, 250, 235));
    if (disabled) {
        // The slash goes on last so that it crosses the icon as well as the disc.
        c.fill(Shape::capsule(w * 0.26f, w * 0.26f, w * 0.74f, w * 0.72f, r * 0.09f),
               Color::rgb(200, 60, 60));
    }
}

// A framed panel filling the canvas: dark wood border, parchment-violet inside.
// A wooden panel with a gold-rimmed inside, filling the frame below `top` (the frame's clear
// margin above it).
void _panel(Canvas& c, const Color& inside, float top = 0) {
    // The wood starts at top + 6 and the inside 18 points further in, of which the gold rim takes
    // 3. For a 600 x 680 frame with top = 24 the wood is 588 x 644 at (6, 30) and the inside 552 x
    // 608 at (24, 48). Contents placed on a panel have to follow these insets.
    float w = c.widthPoints(), h = c.heightPoints(), m = 6;
    Shape outer = Shape::rect(m, top + m, w - 2 * m, h - top - 2 * m, 36);
    Noise n(77);
    // Sampling the noise at a fifth of y stretches it to five times its width in height, which
    // gives upright grain. Subtracting 0.5 lets the noise both lighten and darken the brown: 0.75
    // gives shade(0.1) and 0.25 gives shade(-0.1).
    c.fill(outer, [&](float x, float y) {
        return Color::rgb(95, 55, 40).shade((n.fractal(x, y * 0.2f, 20, 3) - 0.5f) * 0.4f);
    });
    c.fill(outer.outline(3), kInk);
    Shape inner = Shape::rect(m + 18, top + m + 18, w - 2 * m - 36, h - top - 2 * m - 36, 24);
    c.fill(inner.grown(3), kGold.shade(-0.2f));
    // y / h is measured over the whole canvas, not the inside, so the gradient is already a little
    // under way at the inside's top edge. The noise is broader and weaker than in the wood, to
    // keep text on it readable.
    c.fill(inner, [&](float x, float y) {
        Color base = Color::mix(inside.shade(0.1f), inside.shade(-0.15f), y / h);
        return base.shade((n.fractal(x, y, 60, 3) - 0.5f) * 0.12f);
    });
    // The upper pair of studs moves down with top, while the lower pair is tied to the canvas's
    // bottom edge.
    for (float x : {m + 9, w - m - 9}) {
        for (float y : {top + m + 9, h - m - 9}) {
            c.fill(Shape::circle(x, y, 6), kGold);
            c.fill(Shape::circle(x - 1.5f, y - 1.5f, 2.5f), Color{1, 1, 1, 0.6f});
        }
    }
}

// A ribbon banner with a title.
void _banner(Canvas& c, const std::string& title, const Color& base) {
    // The two tails are painted first because the band must cover their inner ends: the left tail
    // runs from 4 to 60 and the band starts at 36. The fifth point of each polygon, 18 points in
    // from the outer edge, cuts the notch.
    float w = c.widthPoints(), h = c.heightPoints();
    Color dark = base.shade(-0.45f);
    c.fill(
        Shape::polygon({{4, h * 0.3f}, {60, h * 0.3f}, {60, h - 8}, {4, h - 8}, {22, h * 0.64f}}),
        dark);
    c.fill(Shape::polygon({{w - 4, h * 0.3f},
                           {w - 60, h * 0.3f},
                           {w - 60, h - 8},
                           {w - 4, h - 8},
                           {w - 22, h * 0.64f}}),
           dark);
    // The band ends at h - 18 and the tails at h - 8, so the tails hang 10 points below it. The
    // title is limited to w - 120, which on a 420-point banner is 300 of the band's 348 points.
    Shape band = Shape::rect(36, 6, w - 72, h - 24, 10);
    c.fill(band.grown(2), kInk);
    c.fill(band, Canvas::linear(0, 6, base.shade(0.2f), 0, h - 18, base.shade(-0.2f)));
    c.fill(Shape::rect(44, 12, w - 88, 4, 2), Color{1, 1, 1, 0.3f});
    _text(c, title, w / 2, (h - 18) / 2 + 6, _labelStyle(h * 0.46f, base.shade(-0.6f)), w - 120);
}

// Plain lines of text on transparency.
void _lines(Canvas& c, const std::vector<std::string>& rows, float size, const Color& fill) {
    float w = c.widthPoints(), h = c.heightPoints();
    // Divides the height evenly and centres each row in its share: two rows on 140 points get 70
    // each, with centres at 35 and 105. The text size does not follow from this, so the caller
    // must pick one that fits the step.
    float step = h / static_cast<float>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        TextPainter::Style s = _labelStyle(size, kInk);
        s.fill = Canvas::solid(fill);
        _text(c, rows[i], w / 2, step * (i + 0.5f), s, w - 16);
    }
}

// A card with a round medallion on the left and two lines of text on the right. The medallion
// covers x = 24 to 116 at any card width, and the text is centred between 130 and w - 20. On a
// 440-point card that puts the centre at 275 with at most 280 points of text, so it starts at 135
// or later, clear of the medallion.
void _modeButton(Canvas& c, const Color& base, const std::string& title, const std::string& line,
                 Icon ic) {
    float w = c.widthPoints(), h = c.heightPoints();
    Shape card = Shape::rect(6, 6, w - 12, h - 16, 26);
    c.fill(card.moved(0, 6), base.shade(-0.6f));
    c.fill(card.grown(2), kInk);
    c.fill(card, Canvas::linear(0, 6, base.shade(0.2f), 0, h - 10, base.shade(-0.25f)));
    c.fill(Shape::circle(70, h / 2 - 4, 46), base.shade(-0.35f));
    c.fill(Shape::circle(70, h / 2 - 4, 46).outline(3), kGold);
    _icon(c, ic, 70, h / 2 - 4, 64, Color::rgb(255, 250, 235));
    _text(c, title, (130 + w - 20) / 2, h * 0.36f, _labelStyle(40, base.shade(-0.6f)), w - 160);
    TextPainter::Style small = _labelStyle(22, base.shade(-0.6f));
    small.fill = Canvas::solid(Color::rgb(255, 235, 190));
    // The description uses the regular face and a warmer fill so that it ranks below the bold
    // title.
    _text(c, line, (130 + w - 20) / 2, h * 0.66f, small, w - 160, false);
}

// Paints three stars, the first `filled` of them in gold and the rest dim and slightly smaller.
// The pitch is 0.95 of the height: at 150 x 48 the centres are 29.4, 75 and 120.6. A count of 0 or
// less leaves them all dim, and 3 or more makes them all gold.
void _starRow(Canvas& c, int filled) {
    float w = c.widthPoints(), h = c.heightPoints();
    for (int i = 0; i < 3; ++i) {
        float cx = w / 2 + (i - 1) * h * 0.95f;
        if (i < filled) {
            _star(c, cx, h / 2, h * 0.46f, kGold, kInk);
        } else {
            _star(c, cx, h / 2, h * 0.4f, Color::rgb(90, 80, 100), kInk.withAlpha(0.8f));
        }
    }
}

// With hollow set, the opening is really cut out and stays transparent, so a picture behind the
// frame shows through. Otherwise the gold covers the whole plate. The opening's edge line is drawn
// in both cases.
void _pictureFrame(Canvas& c, float border, bool hollow) {
    float w = c.widthPoints(), h = c.heightPoints();
    Shape outer = Shape::rect(1, 1, w - 2, h - 2, 12);
    Shape hole = Shape::rect(border, border, w - 2 * border, h - 2 * border, 6);
    Shape ring = hollow ? outer.minus(hole) : outer;
    c.fill(ring, Canvas::linear(0, 0, kGold.shade(0.3f), w, h, kGold.shade(-0.35f)));
    c.fill(outer.outline(2.5f), kInk);
    c.fill(hole.outline(2), kInk.withAlpha(0.8f));
}

}  // namespace

// levelBackgrounds may be null or shorter than the number of levels. When it is given, the
// returned functions keep pointers to its elements, so the vector must neither be destroyed nor
// reallocated before they have run.
std::vector<UiFrame> UiFrames::all(const std::vector<Image>* levelBackgrounds) {
    std::vector<UiFrame> f;
    auto add = [&](std::string name, float w, float h, int sheet,
                   std::function<void(Canvas&)> draw) {
        f.push_back({std::move(name), w, h, sheet, std::move(draw)});
    };

    // --- ui1: menus and dialogs ---
    add("play-button", 300, 96, 1, [](Canvas& c) { _button(c, kGreen, "Play", Icon::Play); });
    add("reset-button", 300, 96, 1, [](Canvas& c) { _button(c, kRed, "Reset", Icon::Bin); });
    add("more-games-button", 300, 96, 1,
        [](Canvas& c) { _button(c, kBlue, "More Games", Icon::Grid); });
    add("music-button", 88, 88, 1, [](Canvas& c) { _roundButton(c, kPurple, Icon::Note, false); });
    add("music-button-disable", 88, 88, 1,
        [](Canvas& c) { _roundButton(c, kPurple, Icon::Note, true); });
    add("sound-button", 88, 88, 1,
        [](Canvas& c) { _roundButton(c, kPurple, Icon::Speaker, false); });
    add("sound-button-disable", 88, 88, 1,
        [](Canvas& c) { _roundButton(c, kPurple, Icon::Speaker, true); });
    add("popup-bg", 620, 620, 1, [](Canvas& c) { _panel(c, Color::rgb(75, 50, 105)); });
    // Taller than the buttons need, so that the title has room above them and the panel covers
    // the menu's buttons below it; the clear band on top keeps the close button on its corner.
    add("game-mode-bg", 600, 680, 1, [](Canvas& c) {
        _panel(c, Color::rgb(60, 55, 110), kModePanelClearTop);
        // The title's height is counted from the same clear band as the wood, so both move
        // together when that constant changes. At 24 the title is centred at y = 76, which is 28
        // points below the top of the panel's inside.
        _text(c, "Choose a mode", 300, kModePanelClearTop + 52, _labelStyle(28, kInk), 360);
    });
    add("close-button", 76, 76, 1, [](Canvas& c) { _roundButton(c, kRed, Icon::Cross, false); });
    add("ad-close-button", 76, 76, 1, [](Canvas& c) { _roundButton(c, kRed, Icon::Cross, false); });
    add("clear-title", 420, 92, 1, [](Canvas& c) { _banner(c, "Level Cleared!", kGreen); });
    add("clear-all-title", 420, 92, 1,
        [](Canvas& c) { _banner(c, "All Cleared!", kGold.shade(-0.2f)); });
    add("timeout-title", 420, 92, 1, [](Canvas& c) { _banner(c, "Time's Up!", kRed); });
    add("options-title", 420, 92, 1, [](Canvas& c) { _banner(c, "Paused", kBlue); });
    add("reset-title", 420, 92, 1, [](Canvas& c) { _banner(c, "Reset Progress", kRed); });
    add("clear-star-bg", 400, 160, 1, [](Canvas& c) {
        c.fill(Shape::rect(4, 30, 392, 110, 50), Color{0.05f, 0.02f, 0.1f, 0.45f});
        c.fill(Shape::rect(4, 30, 392, 110, 50).outline(3), kGold.withAlpha(0.7f));
        // Empty slots under the three stars ("star-2", "star-1", "star-3" from left).
        _star(c, 64, 102, 46, Color::rgb(70, 60, 85), kInk);
        // The slots' radii, 54 in the middle and 46 at the sides, equal those of "star-1" and of
        // "star-2" and "star-3" below. Change them together, or a star will no longer match its
        // slot.
        _star(c, 200, 69, 54, Color::rgb(70, 60, 85), kInk);
        _star(c, 335, 102, 46, Color::rgb(70, 60, 85), kInk);
    });
    // The centre is 2 points below the canvas's middle because a star reaches further up than
    // down; this leaves about 2 points above the edge of its top tip.
    add("star-1", 116, 116, 1, [](Canvas& c) { _star(c, 58, 60, 54, kGold, kInk); });
    add("star-2", 100, 100, 1, [](Canvas& c) { _star(c, 50, 52, 46, kGold, kInk); });
    add("star-3", 100, 100, 1, [](Canvas& c) { _star(c, 50, 52, 46, kGold, kInk); });
    add("clear-all-desc", 540, 140, 1, [](Canvas& c) {
        _lines(c, {"You found everything!", "More mysteries wait in our other games."}, 34,
               Color::rgb(255, 240, 200));
    });
    add("to-store", 180, 84, 1, [](Canvas& c) { _button(c, kBlue, "Games", Icon::Grid); });
    add("main-menu-button", 180, 84, 1,
        [](Canvas& c) { _button(c, kPurple, "Menu", Icon::House); });
    add("replay-button", 180, 84, 1, [](Canvas& c) { _button(c, kGreen, "Replay", Icon::Replay); });
    add("popup-reset-button", 180, 84, 1, [](Canvas& c) { _button(c, kRed, "Reset", Icon::Bin); });
    add("no-button", 180, 84, 1, [](Canvas& c) { _button(c, kGreen, "No", Icon::None); });
    add("reset-desc", 540, 70, 1, [](Canvas& c) {
        _lines(c, {"Erase all your stars and levels?"}, 36, Color::rgb(255, 240, 200));
    });
    add("reset-desc-2", 540, 70, 1,
        [](Canvas& c) { _lines(c, {"This cannot be undone."}, 34, Color::rgb(255, 200, 170)); });
    add("ad-bg", 400, 250, 1, [](Canvas& c) {
        c.fill(Shape::rect(2, 2, 396, 246, 14), Color::rgb(30, 20, 45));
        c.fill(Shape::rect(2, 2, 396, 246, 14).outline(4), kGold);
        _icon(c, Icon::Star, 200, 125, 70, kGold.withAlpha(0.25f));
    });
    add("google-store", 150, 44, 1, [](Canvas& c) {
        c.fill(Shape::rect(2, 2, 146, 40, 10), Color::rgb(20, 20, 25));
        c.fill(Shape::rect(2, 2, 146, 40, 10).outline(2), Color::rgb(200, 200, 210));
        _icon(c, Icon::Play, 24, 22, 30, kGreen.shade(0.3f));
        TextPainter::Style s = _labelStyle(22, Color::rgb(20, 20, 25));
        // A plain label for the small badge: zero width and a transparent colour switch off the
        // outline and the shadow that _labelStyle sets.
        s.outlineWidth = 0;
        s.shadow = Color{0, 0, 0, 0};
        _text(c, "Get the game", 88, 22, s, 104, false);
    });
    add("loading", 200, 56, 1,
        [](Canvas& c) { _lines(c, {"Loading..."}, 40, Color::rgb(255, 240, 200)); });
    add("random-mode-button", 440, 140, 1, [](Canvas& c) {
        _modeButton(c, kOrange, "Random", "Picture or shape, by chance", Icon::Shuffle);
    });
    add("image-mode-button", 440, 140, 1, [](Canvas& c) {
        _modeButton(c, kTeal, "Image", "Find objects by their picture", Icon::Picture);
    });
    add("silhouette-mode-button", 440, 140, 1, [](Canvas& c) {
        _modeButton(c, kPurple, "Silhouette", "Find objects by their shape", Icon::Silhouette);
    });

    // --- ui2: play screen, level select, tutorial, more games ---
    // The level grid's outer frames reach 513 points left and 510 right of the centre, and its
    // lowest stars 339 points down: the panel holds them inside its wooden border.
    add("level-mode-bg", 1120, 720, 2, [](Canvas& c) { _panel(c, Color::rgb(55, 45, 90)); });
    add("back-button", 88, 88, 2,
        [](Canvas& c) { _roundButton(c, kOrange, Icon::ArrowLeft, false); });
    add("select-level", 420, 92, 2, [](Canvas& c) { _banner(c, "Select a Level", kPurple); });
    add("lock-level", 212, 138, 2, [](Canvas& c) {
        _pictureFrame(c, 8, false);
        // Covers exactly the opening that _pictureFrame outlines for a border of 8: 212 - 16 = 196
        // by 138 - 16 = 122. A change to the frame's size or border has to be repeated here.
        c.fill(Shape::rect(8, 8, 196, 122, 6),
               Canvas::linear(0, 8, Color::rgb(60, 50, 75), 0, 130, Color::rgb(30, 25, 40)));
        _icon(c, Icon::Padlock, 106, 69, 80, Color::rgb(210, 200, 220));
    });
    // The opening is 196 x 122 and the level pictures below are 198 x 124, so a picture centred
    // behind the frame reaches 1 point under it on each side and no gap shows.
    add("level-frame", 212, 138, 2, [](Canvas& c) { _pictureFrame(c, 8, true); });
    for (int i = 1; i <= Backgrounds::kLevels; ++i) {
        // Levels count from 1 and the vector from 0. A level without a background gets null, and
        // its frame then holds just the number badge on transparency.
        const Image* bg = levelBackgrounds && levelBackgrounds->size() >= static_cast<size_t>(i)
                              ? &(*levelBackgrounds)[i - 1]
                              : nullptr;
        // bg and i are captured by value because the function runs after the loop has ended; the
        // Image itself is not copied, just its address.
        add("level-image-" + std::to_string(i), 198, 124, 2, [bg, i](Canvas& c) {
            if (bg && !bg->empty()) {
                // Compositing works on the canvas's image in pixels, unlike the shape calls, which
                // use points. The background is therefore resized to the image's pixel size first,
                // and it goes in before the badge so as not to cover it.
                c.image().composite(bg->resized(c.image().width(), c.image().height()), 0, 0);
            }
            c.fill(Shape::circle(26, 26, 20), Color{0.1f, 0.05f, 0.15f, 0.8f});
            c.fill(Shape::circle(26, 26, 20).outline(2.5f), kGold);
            TextPainter::Style s = _labelStyle(24, kInk);
            _text(c, std::to_string(i), 26, 26, s, 36);
        });
    }
    for (int n = 1; n <= 3; ++n) {
        // Makes "1-star" to "3-star"; there is no frame for a level with no stars.
        add(std::to_string(n) + "-star", 150, 48, 2, [n](Canvas& c) { _starRow(c, n); });
    }
    add("ingame-bg", layout::play::kStripArea.width, layout::play::kStripArea.height, 2,
        [](Canvas& c) {
            Noise noise(5);
            // The frame's size comes from the layout, but the band is drawn with fixed numbers and
            // ends at x = 956 and y = 150. If the strip area changes, these shapes have to be
            // adjusted by hand.
            Shape band = Shape::rect(4, 10, 952, 140, 30);
            c.fill(band, [&](float x, float y) {
                return Color::rgb(80, 50, 38)
                    .shade((noise.fractal(x, y * 0.15f, 30, 3) - 0.5f) * 0.4f);
            });
            c.fill(band.outline(3), kInk);
            c.fill(Shape::rect(14, 18, 932, 6, 3), kGold.shade(-0.15f));
        });
    add("object-border", kBorderSize, kBorderSize, 2, [](Canvas& c) {
        // Fixed numbers again: the plate runs from 3 to 97 both ways and does not follow
        // kBorderSize. The silhouette version below repeats the same shape and differs in colour
        // alone, so keep the two in step.
        Shape s = Shape::rect(3, 3, 94, 94, 16);
        c.fill(s, Canvas::radial(50, 40, 70, Color::rgb(255, 248, 225), Color::rgb(225, 205, 165)));
        c.fill(s.outline(4), kGold.shade(-0.3f));
    });
    add("object-border-silhouette", kBorderSize, kBorderSize, 2, [](Canvas& c) {
        Shape s = Shape::rect(3, 3, 94, 94, 16);
        c.fill(s, Canvas::radial(50, 40, 70, Color::rgb(235, 240, 250), Color::rgb(175, 185, 205)));
        c.fill(s.outline(4), Color::rgb(90, 100, 140));
    });
    add("tick", 84, 84, 2, [](Canvas& c) {
        Shape disc = Shape::circle(42, 42, 36);
        c.fill(disc.grown(2), kInk);
        c.fill(disc, Canvas::radial(34, 30, 60, kGreen.shade(0.35f), kGreen.shade(-0.3f)));
        _icon(c, Icon::Check, 42, 42, 56, Color::rgb(255, 255, 240));
    });
    // Both states take their size from the same layout area, so swapping them does not shift the
    // button. _roundButton looks at the width alone, so the area should stay about square.
    add("hint-button", layout::play::kHintButtonArea.width, layout::play::kHintButtonArea.height, 2,
        [](Canvas& c) { _roundButton(c, kOrange, Icon::Magnifier, false); });
    add("hint-button-disable", layout::play::kHintButtonArea.width,
        layout::play::kHintButtonArea.height, 2,
        [](Canvas& c) { _roundButton(c, kOrange, Icon::Magnifier, true); });
    add("pause-button", layout::play::kPauseButtonArea.width, layout::play::kPauseButtonArea.height,
        2, [](Canvas& c) { _roundButton(c, kBlue, Icon::Pause, false); });
    add("scroll-direction", 40, 84, 2, [](Canvas& c) {
        // Points left. The corners keep at least 6 points from the canvas's sides, since the fill
        // grows by 2 and the ink edge by another 2.
        Shape arrow = Shape::polygon({{6, 42}, {34, 8}, {34, 76}}).grown(2);
        c.fill(arrow.grown(2), kInk);
        c.fill(arrow, Canvas::linear(0, 8, kGold.shade(0.3f), 0, 76, kGold.shade(-0.3f)));
    });
    add("tut-zoom-desc", 580, 96, 2, [](Canvas& c) {
        _lines(c, {"Pinch with two fingers to zoom"}, 40, Color::rgb(255, 245, 210));
    });
    add("tut-slide-desc", 580, 96, 2,
        [](Canvas& c) { _lines(c, {"Drag to look around"}, 40, Color::rgb(255, 245, 210)); });
    add("tut-zoom-direction", 72, 110, 2, [](Canvas& c) {
        // Points down; the game mirrors a copy to point up.
        Shape a =
            Shape::polygon({{24, 4}, {48, 4}, {48, 60}, {66, 60}, {36, 104}, {6, 60}, {24, 60}});
        c.fill(a.grown(3), kInk);
        // Runs from white at the tail to gold at the tip, so the colour itself leads the eye in
        // the arrow's direction.
        c.fill(a, Canvas::linear(0, 4, Color::rgb(255, 255, 255), 0, 104, kGold));
    });
    // The same arrow as "tut-zoom-direction" after a quarter turn: a point (x, y) there becomes
    // (110 - y, x) here, so the tip (36, 104) lands on (6, 36). Reshape both together.
    add("tut-slide-direction", 110, 72, 2, [](Canvas& c) {
        // Points left; the game mirrors a copy to point right.
        Shape a =
            Shape::polygon({{106, 24}, {106, 48}, {50, 48}, {50, 66}, {6, 36}, {50, 6}, {50, 24}});
        c.fill(a.grown(3), kInk);
        c.fill(a, Canvas::linear(106, 0, Color::rgb(255, 255, 255), 6, 0, kGold));
    });
    add("more-game-up", 940, 76, 2, [](Canvas& c) {
        c.fill(Shape::rect(20, 10, 900, 56, 28),
               Canvas::linear(0, 10, kPurple.shade(0.2f), 0, 66, kPurple.shade(-0.3f)));
        c.fill(Shape::rect(20, 10, 900, 56, 28).outline(3), kGold);
        _text(c, "More Games", 470, 38, _labelStyle(38, kInk), 600);
    });
    // The bar spans x = 20 to 920 like the one in "more-game-up", so the top and bottom of the
    // list line up.
    add("more-game-down", 940, 40, 2, [](Canvas& c) {
        c.fill(Shape::rect(20, 8, 900, 24, 12), kPurple.shade(-0.2f));
        c.fill(Shape::rect(20, 8, 900, 24, 12).outline(3), kGold);
        for (int i = 0; i < 3; ++i) {
            // The stars stand at 430, 470 and 510, centred on the middle of the 940-point bar.
            _star(c, 430 + i * 40.0f, 20, 12, kGold, kInk);
        }
    });
    // One row of the more-games list. The scene puts the icon 440 points left of the row's centre
    // and the row button ("download-button", or the menu's wider "play-button") 380 right of it.
    add("more-game-bg", 1080, 120, 2, [](Canvas& c) {
        // The row's right edge is at 1076. A button centred 380 points right of the middle sits at
        // x = 920, so even the 300-point "play-button" ends at 1070, still inside the row.
        Shape row = Shape::rect(4, 4, 1072, 112, 24);
        c.fill(row, Canvas::linear(0, 4, Color::rgb(85, 60, 120), 0, 116, Color::rgb(55, 40, 85)));
        c.fill(row.outline(3), kGold.shade(-0.2f));
        // The dark recess behind the icon. Its centre is (48 + 52, 8 + 52) = (100, 60), which is
        // 440 points left of the row's centre at 540; it must move if the scene's icon offset
        // does.
        c.fill(Shape::rect(48, 8, 104, 104, 16), Color{0, 0, 0, 0.25f});
    });
    add("download-button", 180, 84, 2,
        [](Canvas& c) { _button(c, kGreen, "Get", Icon::Download); });
    return f;
}

}  // namespace assetgen
