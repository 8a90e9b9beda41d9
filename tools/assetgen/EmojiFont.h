#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tools/assetgen/Image.h"

namespace assetgen {

struct FontFace;

// The colour emoji font's bitmaps, one picture per code point, decoded once and shared by
// every thread.
class EmojiFont {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

    static std::unique_ptr<EmojiFont> create(const std::string& path = kDefaultPath);
    ~EmojiFont();

    // The glyph of the first code point of a UTF-8 text, as a straight-alpha picture trimmed
    // to its visible pixels; empty when the font has no such glyph.
    Image glyph(const std::string& utf8);

private:
    explicit EmojiFont(std::unique_ptr<FontFace> face);
    std::unique_ptr<FontFace> _face;
    std::mutex _mutex;
    std::map<std::string, Image> _cache;
};

}  // namespace assetgen
