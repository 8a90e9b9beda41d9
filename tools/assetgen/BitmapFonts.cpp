/*
 * Draws two small glyph sets into page pictures and describes each page in a text .fnt file. Both
 * fonts go through one routine: it measures the glyphs first to size a single-row page, then draws
 * and records them in the same order, so the two loops must step by the same widths. The picture
 * is saved before its description, and a failure at any point skips the rest and returns false.
 */
#include "tools/assetgen/BitmapFonts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Profile.h"

namespace assetgen {
namespace {

struct Look {
    const char* name;
    const char* glyphs;
    float size;  // em size in points
    Color top, bottom, outline;
};

bool _writeFont(const std::string& folder, double scale, const Look& look) {
    const TextPainter* face = Fonts::bold();
    if (!face) {
        return false;
    }
    const std::string glyphs = look.glyphs;
    // Room around a glyph for its outline, which is 12% of the size, plus 2 points. At size 56 the
    // pad is 8.72, which makes the cell 64.4 + 17.44 = 81.84 points high.
    float pad = look.size * 0.12f + 2;
    float digit = face->measure("0", look.size);
    float cellH = look.size * 1.15f + 2 * pad;
    std::vector<float> widths;
    float total = 0;
    for (char ch : glyphs) {
        // Digits all take the width of "0", so a changing number does not shift its neighbours.
        // Other glyphs keep their own width.
        float w = (ch >= '0' && ch <= '9') ? digit : face->measure(std::string(1, ch), look.size);
        widths.push_back(w + 2 * pad);
        // The last 2 points are the gap between cells. The drawing loop advances x by the same
        // sum, so a change here must be made there too.
        total += w + 2 * pad + 2;
    }
    int pageW = pixels(total, scale) + 4, pageH = pixels(cellH, scale) + 2;
    Image page(pageW, pageH);
    Canvas c(page, scale);
    TextPainter::Style style;
    style.size = look.size;
    style.fill = Canvas::linear(0, pad, look.top, 0, cellH - pad, look.bottom);
    style.outline = look.outline;
    style.outlineWidth = look.size * 0.12f;
    style.shadow = Color{0, 0, 0, 0.4f};
    style.shadowDy = look.size * 0.05f;
    std::string fnt;
    char line[512];
    int lineHeight = pixels(cellH, scale);
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
                  "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n"
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
                  "page id=0 file=\"%s.png\"\nchars count=%zu\n",
                  look.name, pixels(look.size, scale), lineHeight,
                  pixels(pad + look.size * 0.9f, scale), pageW, pageH, look.name, glyphs.size());
    fnt += line;
    float x = 1;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        face->drawCentred(c, std::string(1, glyphs[i]), x + widths[i] / 2, cellH / 2, style);
        int px = pixels(x, scale), pw = pixels(widths[i], scale);
        // The outline pads overlap between neighbours so the letters keep their natural spacing.
        int advance = pixels(widths[i] - 1.4f * pad, scale);
        // The cell holds two pads and the advance gives back 1.4 of them, which leaves the glyph's
        // width plus 0.6 pad: about 5.2 points extra at size 56.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d "
                      "page=0 chnl=15\n",
                      static_cast<int>(glyphs[i]), px, pw, lineHeight, advance);
        fnt += line;
        x += widths[i] + 2;
    }
    std::string base = folder + "/fonts/" + look.name;
    return writePng(page, base + ".png") && writeText(fnt, base + ".fnt");
}

}  // namespace

bool BitmapFonts::write(const std::string& folder, double scale) {
    Look time{"time",
              "0123456789:-",
              56,
              Color::rgb(255, 245, 200),
              Color::rgb(245, 170, 50),
              Color::rgb(50, 20, 30)};
    Look hint{"hint",
              "0123456789",
              30,
              Color::rgb(255, 255, 255),
              Color::rgb(255, 220, 200),
              Color::rgb(170, 30, 40)};
    return _writeFont(folder, scale, time) && _writeFont(folder, scale, hint);
}

}  // namespace assetgen
