#pragma once

#include <memory>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct FontFace;

// Text in one TrueType font: measures and paints a line with a fill, an outline and a shadow.
// One per thread (a FreeType face is not shared between threads).
class TextPainter {
public:
    struct Style {
        float size = 40;                   // em size in design points
        Paint fill;                        // the letters' colour (may be a gradient)
        Color outline = {0, 0, 0, 0};      // none when transparent
        float outlineWidth = 0;            // points
        Color shadow = {0, 0, 0, 0};       // none when transparent
        float shadowDx = 0, shadowDy = 2;  // points
    };

    static std::unique_ptr<TextPainter> create(const std::string& fontPath);
    ~TextPainter();

    // Width of a line in design points at the given em size.
    float measure(const std::string& text, float size) const;
    // Paints a line centred on (cx, baseline y = cy + size * 0.35), fitted to maxWidth points
    // (shrunk when wider).
    void drawCentred(Canvas& canvas, const std::string& text, float cx, float cy,
                     const Style& style, float maxWidth = 1e9f) const;
    // The coverage of the line, in pixels at the canvas scale, for other effects.
    Image mask(const std::string& text, float sizePixels, int pad, float& baselineOut) const;

private:
    explicit TextPainter(std::unique_ptr<FontFace> face);
    std::unique_ptr<FontFace> _face;
};

}  // namespace assetgen
