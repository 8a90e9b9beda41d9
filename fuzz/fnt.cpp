// Any text as a bitmap font description: the ".fnt" reader, then every glyph and kerning asked for.
#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Ptr<engine::BitmapFont> font = engine::BitmapFont::parse(text, "fuzz.fnt");
    if (!font)
        return 0;
    if (font->getPageFiles().empty())
        __builtin_trap();  // a font is refused without a page
    for (uint32_t c = 0; c < 256; ++c) {
        if (const engine::BitmapFont::Glyph* glyph = font->getGlyph(c)) {
            if (glyph->page < 0 || glyph->page >= static_cast<int>(font->getPageFiles().size()))
                __builtin_trap();  // a glyph on a page the font does not have
        }
        font->getKerning(c, 'A');
    }
    return 0;
}
