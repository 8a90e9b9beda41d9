#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// A bitmap font in the common text ".fnt" format: glyph rectangles on page pictures, in pixels.
class BitmapFont : public Ref {
public:
    struct Glyph {
        Rect rect;                       // on its page, origin top-left, y down
        float xOffset = 0, yOffset = 0;  // from the pen (top of the line) to the glyph's top-left
        float xAdvance = 0;
        int page = 0;
    };

    // Null (logged with `sourceName`) when the text has no "common" line, no page or no glyph.
    // Page file names are kept as written: relative to the folder of the .fnt file.
    static Ptr<BitmapFont> parse(const std::string& text, const std::string& sourceName);

    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    const std::vector<std::string>& getPageFiles() const { return _pages; }
    const Glyph* getGlyph(uint32_t codePoint) const;  // null when the font lacks it
    float getKerning(uint32_t first, uint32_t second) const;

private:
    BitmapFont() = default;

    float _lineHeight = 0, _base = 0;
    std::vector<std::string> _pages;
    std::map<uint32_t, Glyph> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> _kernings;
};

}  // namespace engine
