/*
 * Measures a line of text with FreeType and paints it in up to three layers: shadow, outline and
 * letters. Painting measures first to find a size that fits, renders a coverage mask at the
 * canvas's pixel scale, derives the outline and shadow from that mask by blurring, and colours
 * each layer through a paint. The font face keeps the current pixel size as shared state, so each
 * method sets the size it needs before loading glyphs.
 */
#include "tools/assetgen/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Utf8.h"
#include "tools/assetgen/FontFace.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen {

std::unique_ptr<TextPainter> TextPainter::create(const std::string& fontPath) {
    std::unique_ptr<FontFace> face = FontFace::open(fontPath);
    if (!face) {
        std::fprintf(stderr, "assetgen: cannot open the font %s\n", fontPath.c_str());
        return nullptr;
    }
    return std::unique_ptr<TextPainter>(new TextPainter(std::move(face)));
}

TextPainter::TextPainter(std::unique_ptr<FontFace> face) : _face(std::move(face)) {}
// Defined here because the header only declares FontFace, and the unique_ptr needs the full type
// to delete it.
TextPainter::~TextPainter() = default;

float TextPainter::measure(const std::string& text, float size) const {
    // Measured at a fixed 256 pixels without hinting and scaled at the end, so width grows in
    // exact proportion to size: 512 pixels here means 80 at size 40.
    FT_Set_Pixel_Sizes(_face->face, 0, 256);
    double width = 0;
    FT_UInt previous = 0;
    for (std::uint32_t cp : engine::utf8::codePoints(text)) {
        FT_UInt index = FT_Get_Char_Index(_face->face, cp);
        // Index 0 means the font lacks the character, so kerning is applied only between two
        // glyphs that exist. FreeType gives these distances in 64ths of a pixel.
        if (previous && index && FT_HAS_KERNING(_face->face)) {
            FT_Vector k;
            FT_Get_Kerning(_face->face, previous, index, FT_KERNING_DEFAULT, &k);
            width += k.x / 64.0;
        }
        if (FT_Load_Glyph(_face->face, index, FT_LOAD_NO_HINTING) == 0) {
            width += _face->face->glyph->advance.x / 64.0;
        }
        previous = index;
    }
    return static_cast<float>(width * size / 256.0);
}

Image TextPainter::mask(const std::string& text, float sizePixels, int pad,
                        float& baselineOut) const {
    FT_Face f = _face->face;
    FT_Set_Pixel_Sizes(f, 0, std::max(1u, static_cast<unsigned>(std::lround(sizePixels))));
    // FreeType's descender is negative below the baseline, hence the sign change.
    float ascent = f->size->metrics.ascender / 64.0f, descent = -f->size->metrics.descender / 64.0f;
    float width = measure(text, sizePixels);
    // Set again because measure has left the face at 256 pixels.
    FT_Set_Pixel_Sizes(f, 0, std::max(1u, static_cast<unsigned>(std::lround(sizePixels))));
    // The pen starts 2 pixels inside the padding, and the extra 4 leave the same room on the
    // right. A width of 100.3 with pad 8 gives 101 + 16 + 4 = 121.
    int w = static_cast<int>(std::ceil(width)) + 2 * pad + 4;
    int h = static_cast<int>(std::ceil(ascent + descent)) + 2 * pad;
    Image out(w, h, {1, 1, 1, 0});
    double penX = pad + 2;
    int baseline = pad + static_cast<int>(std::lround(ascent));
    FT_UInt previous = 0;
    for (std::uint32_t cp : engine::utf8::codePoints(text)) {
        FT_UInt index = FT_Get_Char_Index(f, cp);
        if (previous && index && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &k);
            penX += k.x / 64.0;
        }
        previous = index;
        if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
            continue;
        }
        FT_GlyphSlot g = f->glyph;
        int gx = static_cast<int>(std::lround(penX)) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while image rows count downwards.
        int gy = baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = gx + static_cast<int>(col), y = gy + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                // Rows are stepped by pitch, which can be larger than the width.
                float a = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                float old = out.get(x, y).a;
                // Where neighbouring glyphs overlap, the stronger coverage wins, so an empty
                // corner of one cannot erase the other.
                out.set(x, y, {1, 1, 1, std::max(old, a)});
            }
        }
        penX += g->advance.x / 64.0;
    }
    baselineOut = static_cast<float>(baseline);
    return out;
}

void TextPainter::drawCentred(Canvas& canvas, const std::string& text, float cx, float cy,
                              const Style& style, float maxWidth) const {
    float size = style.size;
    float natural = measure(text, size) + 2 * style.outlineWidth;
    // Text is only ever shrunk: 500 points against a maxWidth of 400 multiplies the size by 0.8.
    if (natural > maxWidth) {
        size *= maxWidth / natural;
    }
    double s = canvas.scale();
    // Room for the outline and the blur to spread beyond the letters, in pixels.
    int pad = static_cast<int>(std::ceil((style.outlineWidth + 4) * s));
    float baseline = 0;
    Image letters = mask(text, static_cast<float>(size * s), pad, baseline);
    // Place: horizontally centred; baseline so that capitals sit centred on cy.
    float left = cx - static_cast<float>(letters.width() / s) / 2;
    // The baseline goes 0.36 of the size below cy, 14.4 points at size 40; taking off the mask's
    // own baseline gives the top edge.
    float top = cy + size * 0.36f - static_cast<float>(baseline / s);
    auto stamp = [&](const Image& m, float dx, float dy, const Paint& paint) {
        Image coloured(m.width(), m.height());
        for (int y = 0; y < m.height(); ++y) {
            for (int x = 0; x < m.width(); ++x) {
                float a = m.get(x, y).a;
                if (a > 0) {
                    // The paint is asked at the pixel's centre in canvas points, so a gradient
                    // given in canvas coordinates lines up. The shadow offset is not part of that
                    // position.
                    float px = left + static_cast<float>((x + 0.5) / s);
                    float py = top + static_cast<float>((y + 0.5) / s);
                    Color c = paint(px, py);
                    coloured.set(x, y, c.withAlpha(c.a * a));
                }
            }
        }
        canvas.drawImage(coloured, left + dx, top + dy);
    };
    // Without an outline this stays a plain copy, and the shadow then follows the letters alone.
    Image outer = letters;
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        int r = std::max(1, static_cast<int>(std::lround(style.outlineWidth * s / 2)));
        outer.blur(r);
        outer.boostAlpha(4.0f);
    }
    if (style.shadow.a > 0) {
        // Blurs a copy, since the outline below still needs the sharper mask.
        Image sh = outer;
        sh.blur(std::max(1, static_cast<int>(s)));
        stamp(sh, style.shadowDx, style.shadowDy, Canvas::solid(style.shadow));
    }
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        stamp(outer, 0, 0, Canvas::solid(style.outline));
    }
    // Letters go last, over shadow and outline. An unset fill becomes white, because calling an
    // empty function would throw.
    stamp(letters, 0, 0, style.fill ? style.fill : Canvas::solid({1, 1, 1, 1}));
}

}  // namespace assetgen
