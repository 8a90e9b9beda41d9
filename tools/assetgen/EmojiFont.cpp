/*
 * Looks up colour bitmaps in a FreeType face and returns them as trimmed pictures. Creation fails
 * unless the face offers a fixed bitmap size, since glyph lookup relies on one being selected
 * beforehand. A lookup goes to the cache first, then loads, converts and stores the result, all
 * under one lock because the face and the cache are shared.
 */
#include "tools/assetgen/EmojiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Utf8.h"
#include "tools/assetgen/FontFace.h"

#include <cstdio>

namespace assetgen {

std::unique_ptr<EmojiFont> EmojiFont::create(const std::string& path) {
    std::unique_ptr<FontFace> face = FontFace::open(path);
    if (!face) {
        std::fprintf(stderr, "assetgen: cannot open the emoji font %s\n", path.c_str());
        return nullptr;
    }
    if (face->face->num_fixed_sizes < 1 || FT_Select_Size(face->face, 0) != 0) {
        std::fprintf(stderr, "assetgen: %s has no colour bitmaps\n", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<EmojiFont>(new EmojiFont(std::move(face)));
}

EmojiFont::EmojiFont(std::unique_ptr<FontFace> face) : _face(std::move(face)) {}
// Defined here because the header only declares FontFace, and unique_ptr needs the complete type
// to delete it.
EmojiFont::~EmojiFont() = default;

Image EmojiFont::glyph(const std::string& utf8) {
    // Held through the load as well: FreeType puts each loaded glyph in the face's single slot, so
    // a second thread would overwrite the bitmap being read.
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _cache.find(utf8);
    if (found != _cache.end()) {
        return found->second;
    }
    Image out;
    FT_UInt index = FT_Get_Char_Index(_face->face,
                                      utf8.empty() ? 0 : engine::utf8::decodeAt(utf8, 0).codePoint);
    // Index 0 means the font has no such character. The picture then stays empty.
    if (index != 0 && FT_Load_Glyph(_face->face, index, FT_LOAD_COLOR) == 0) {
        FT_Bitmap& bm = _face->face->glyph->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
            Image raw(static_cast<int>(bm.width), static_cast<int>(bm.rows));
            for (unsigned y = 0; y < bm.rows; ++y) {
                const unsigned char* row = bm.buffer + y * bm.pitch;
                for (unsigned x = 0; x < bm.width; ++x) {
                    float a = row[x * 4 + 3] / 255.0f;
                    // Skipping clear pixels also avoids dividing by zero below.
                    if (a <= 0) {
                        continue;
                    }
                    // The font's pixels are premultiplied.
                    raw.set(static_cast<int>(x), static_cast<int>(y),
                            {row[x * 4 + 2] / 255.0f / a, row[x * 4 + 1] / 255.0f / a,
                             row[x * 4 + 0] / 255.0f / a, a});
                }
            }
            out = raw.trimmed(0.02f);
        }
    }
    // Empty results are stored too, so a missing glyph is searched for once per text.
    _cache.emplace(utf8, out);
    return out;
}

}  // namespace assetgen
