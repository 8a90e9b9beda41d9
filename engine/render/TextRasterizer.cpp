/*
 * Holds the one rasterizer the process shares, set by install() and handed out by get(), and
 * shortens UTF-8 lines by character count.
 */
#include "engine/render/TextRasterizer.h"

#include <algorithm>

#include "engine/core/Utf8.h"

namespace engine {

namespace {
std::unique_ptr<TextRasterizer>& _installed() {
    static std::unique_ptr<TextRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

TextRasterizer* TextRasterizer::get() {
    return _installed().get();
}

void TextRasterizer::install(std::unique_ptr<TextRasterizer> rasterizer) {
    // Destroys the rasterizer installed before, so pointers from an earlier get() dangle.
    _installed() = std::move(rasterizer);
}

std::string TextRasterizer::leadingCharacters(const std::string& utf8, size_t count) {
    size_t end = utf8::prefixBytes(utf8, count);
    // Only a line really cut loses its trailing spaces: "ab cd" cut to 3 gives "ab", while a whole
    // "ab " keeps its space.
    if (end < utf8.size()) {
        while (end > 0 && utf8[end - 1] == ' ')
            --end;
    }
    return utf8.substr(0, end);
}

std::string TextRasterizer::prefixForWidth(const std::string& utf8, int maxWidth) {
    const size_t count = static_cast<size_t>(std::max(maxWidth, 0));
    // A character takes at least one byte, so a text of no more bytes than `count` fits without
    // counting characters.
    return utf8.size() <= count ? utf8 : leadingCharacters(utf8, count);
}

}  // namespace engine
