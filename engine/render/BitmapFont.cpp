/*
 * Reads a bitmap font's text description, one tag with key=value pairs per line, into page names,
 * glyphs by code point and kernings by pair. A bad glyph or kerning is left out, but a bad common
 * or page line makes parse return null. Once all lines are read, parse checks that the parts fit
 * together, so the lookups can rely on a complete font.
 */
#include "engine/render/BitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The key=value pairs of one line; quoted values may hold spaces.
std::map<std::string, std::string> _pairs(const std::string& line) {
    // For id=65 face="My Font" the first round finds '=' at 2 and takes "65" up to the space at 5;
    // the second takes the text between the quotes. A repeated key keeps its last value.
    std::map<std::string, std::string> pairs;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t equals = line.find('=', i);
        if (equals == std::string::npos)
            break;
        std::string key = line.substr(i, equals - i);
        size_t start = equals + 1, end;
        if (start < line.size() && line[start] == '"') {
            end = line.find('"', start + 1);
            // Without a closing quote the value runs to the end of the line, and i lands beyond
            // it, which ends the loop.
            if (end == std::string::npos)
                end = line.size();
            pairs[key] = line.substr(start + 1, end - start - 1);
            i = end + 1;
        } else {
            end = line.find(' ', start);
            if (end == std::string::npos)
                end = line.size();
            pairs[key] = line.substr(start, end - start);
            i = end;
        }
    }
    return pairs;
}

// A missing key and a text that is no number both give 0. strtof also accepts "nan" and "inf", so
// the callers check the range before they use a value.
float _number(const std::map<std::string, std::string>& pairs, const char* key) {
    auto found = pairs.find(key);
    return found == pairs.end() ? 0.0f : std::strtof(found->second.c_str(), nullptr);
}

// Whether every number lies in [low, high]; false for NaN, which no comparison lets through.
bool _within(std::initializer_list<float> numbers, float low, float high) {
    return std::all_of(numbers.begin(), numbers.end(),
                       [=](float n) { return n >= low && n <= high; });
}

// Far beyond any real font, yet safe to turn into an int.
constexpr float _largest = 1 << 24;

}  // namespace

// Null, with a log line, when the text is not a usable font; sourceName serves only those
// messages.
Ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& sourceName) {
    Ptr<BitmapFont> font(new BitmapFont());
    bool haveCommon = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline leaves the \r of a Windows line end, which would otherwise become part of the
        // last value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t space = line.find(' ');
        const std::string tag = line.substr(0, space);
        if (space == std::string::npos)
            continue;
        auto pairs = _pairs(line.substr(space + 1));
        if (tag == "common") {
            font->_lineHeight = _number(pairs, "lineHeight");
            font->_base = _number(pairs, "base");
            if (!_within({font->_lineHeight, font->_base}, -_largest, _largest)) {
                log("font %s: the common line's measures are not numbers", sourceName.c_str());
                return nullptr;
            }
            haveCommon = true;
        } else if (tag == "page") {
            const float pageId = _number(pairs, "id");
            // Must come before the cast, because turning an out-of-range float into an int is
            // undefined. It also limits the page list to 256 entries.
            if (!_within({pageId}, 0, 255)) {
                log("font %s: page id %g is out of range", sourceName.c_str(), pageId);
                return nullptr;
            }
            const int id = static_cast<int>(pageId);
            // Pages may come in any order: id 2 as the first makes three entries, and 0 and 1 stay
            // empty until their own lines fill them.
            if (font->_pages.size() <= static_cast<size_t>(id))
                font->_pages.resize(id + 1);
            // Without a file key this stores an empty name, which the final check treats like a
            // page that was never listed.
            font->_pages[id] = pairs["file"];
        } else if (tag == "char") {
            Glyph glyph;
            glyph.rect = Rect(_number(pairs, "x"), _number(pairs, "y"), _number(pairs, "width"),
                              _number(pairs, "height"));
            glyph.xOffset = _number(pairs, "xoffset");
            glyph.yOffset = _number(pairs, "yoffset");
            glyph.xAdvance = _number(pairs, "xadvance");
            const float page = _number(pairs, "page");
            const float id = _number(pairs, "id");
            // Sizes must not be negative, while positions, offsets and the advance may be. The
            // highest code point, 0x10FFFF or 1114111, is below 2^24, so a float holds every valid
            // id exactly.
            if (!_within({id}, 0, 0x10FFFF) || !_within({page}, 0, 255) ||
                !_within({glyph.rect.size.width, glyph.rect.size.height}, 0, _largest) ||
                !_within({glyph.rect.origin.x, glyph.rect.origin.y, glyph.xOffset, glyph.yOffset,
                          glyph.xAdvance},
                         -_largest, _largest)) {
                log("font %s: a glyph with an impossible id or size is skipped",
                    sourceName.c_str());
                continue;
            }
            glyph.page = static_cast<int>(page);
            font->_glyphs[static_cast<uint32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            const float first = _number(pairs, "first"), second = _number(pairs, "second");
            const float amount = _number(pairs, "amount");
            // A pair that fails the test is dropped without a log line, and getKerning then gives
            // 0 for it.
            if (_within({first, second}, 0, 0x10FFFF) && _within({amount}, -_largest, _largest)) {
                font->_kernings[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] =
                    amount;
            }
        }
    }
    if (!haveCommon || font->_pages.empty() || font->_glyphs.empty()) {
        log("font %s: not a bitmap font (it needs a common line, a page and glyphs)",
            sourceName.c_str());
        return nullptr;
    }
    // Done after the last line because a glyph may stand before its page line. After this, each
    // glyph's page is a valid index to a page with a file name.
    for (auto& [id, glyph] : font->_glyphs) {
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= font->_pages.size() ||
            font->_pages[glyph.page].empty()) {
            log("font %s: glyph %u is on page %d, which the font does not list", sourceName.c_str(),
                id, glyph.page);
            return nullptr;
        }
    }
    return font;
}

// Null when the font lacks the code point. The pointer leads into the font's own table, so it must
// not outlive the font.
const BitmapFont::Glyph* BitmapFont::getGlyph(uint32_t codePoint) const {
    auto found = _glyphs.find(codePoint);
    return found == _glyphs.end() ? nullptr : &found->second;
}

// The order of the pair counts: a kerning for A then V says nothing about V then A. An unlisted
// pair gives 0.
float BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    auto found = _kernings.find({first, second});
    return found == _kernings.end() ? 0.0f : found->second;
}

}  // namespace engine
