#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace assetgen {

// A FreeType library with one face opened from a font file; both are closed together.
struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~FontFace() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Null when the file cannot be opened as a font.
    static std::unique_ptr<FontFace> open(const std::string& path) {
        auto font = std::make_unique<FontFace>();
        if (FT_Init_FreeType(&font->library) != 0 ||
            FT_New_Face(font->library, path.c_str(), 0, &font->face) != 0)
            return nullptr;
        return font;
    }
};

}  // namespace assetgen
