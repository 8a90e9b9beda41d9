/*
 * Turns one line of UTF-8 text into a picture: a font name becomes a file path, path and pixel
 * size become an open font, the text is cut to the width allowed, and the drawn surface is copied
 * out as an image. Two maps live as long as the object, one for resolved names and one for opened
 * fonts, and both remember failures too. Resolving a name is separate from drawing, so a caller
 * passes the path it was given back in.
 */
#include "engine/render/sdl/SdlTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "engine/core/Log.h"
#include "engine/render/sdl/SurfaceImage.h"

namespace engine {

namespace {

// The file of the best match for family (+ style), or empty when fontconfig's best match is of
// another family (it always answers with something).
std::string _matchFamily(const std::string& family, const std::string& style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Both substitutions have to come before the match: the first applies the configuration's
    // rules, the second fills in what the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* matchedFamily = nullptr;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        bool sameFamily = false;
        // A font can carry several family names, for instance in different languages, so each one
        // is compared, ignoring case, until the index runs out.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch;
             ++i) {
            sameFamily |=
                strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0;
        }
        // An empty family accepts whatever fontconfig picked; resolveSystemFont gets its default
        // font this way. The string is copied here because `file` belongs to `match`, which is
        // destroyed next.
        if (sameFamily || family.empty())
            path = reinterpret_cast<const char*>(file);
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

SdlTextRasterizer::SdlTextRasterizer() {
    // A failed start is only logged; the fonts then fail to open, and renderLine and lineMetrics
    // answer false.
    if (!TTF_WasInit() && TTF_Init() != 0)
        log("fonts: SDL2_ttf does not start (%s)", TTF_GetError());
    FcInit();
}

SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, font] : _fonts) {
        // Failed opens are kept in the map as null.
        if (font)
            TTF_CloseFont(font);
    }
    FcFini();  // nothing else in the engine asks fontconfig anything
}

std::string SdlTextRasterizer::resolveSystemFont(const std::string& familyName) {
    // Fallback answers are stored here as well, so the line about a missing family is logged once
    // for each name.
    auto known = _systemFonts.find(familyName);
    if (known != _systemFonts.end())
        return known->second;
    // "Roboto Regular" is family "Roboto", style "Regular": try the whole name as a family, then
    // move words from its end into the style.
    std::string path = _matchFamily(familyName, "");
    // "Open Sans Bold" is tried as "Open Sans" with style "Bold", then as "Open" with style "Sans
    // Bold". The test for split 0 ends the loop when the name starts with a space: split - 1 would
    // wrap round and the search would begin again from the end.
    for (size_t split = familyName.rfind(' '); path.empty() && split != std::string::npos;
         split = split == 0 ? std::string::npos : familyName.rfind(' ', split - 1)) {
        path = _matchFamily(familyName.substr(0, split), familyName.substr(split + 1));
    }
    if (path.empty()) {
        log("fonts: no system font of the family \"%s\"; using the default font",
            familyName.c_str());
        path = _matchFamily("", "");
    }
    _systemFonts[familyName] = path;
    return path;
}

TTF_Font* SdlTextRasterizer::_font(const std::string& path, int pixelSize) {
    // Each size of a file is a font of its own. The map owns the pointer, so callers must not
    // close it.
    auto key = std::make_pair(path, pixelSize);
    auto found = _fonts.find(key);
    if (found != _fonts.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font)
        log("fonts: cannot open %s (%s)", path.c_str(), TTF_GetError());
    _fonts[key] = font;  // a failure is remembered too, so it is logged once
    return font;
}

std::string SdlTextRasterizer::_fitting(TTF_Font* font, const std::string& utf8, int maxWidth) {
    if (utf8.empty() || maxWidth <= 0)
        return {};
    const std::string bounded = prefixForWidth(utf8, maxWidth);
    int width = 0, height = 0;
    // An empty answer after a failed measurement makes renderLine treat the line as blank, not as
    // an error.
    if (TTF_SizeUTF8(font, bounded.c_str(), &width, &height) != 0)
        return {};
    // Both tests are needed: a shortened prefix may well fit, but it still has to end in an
    // ellipsis.
    if (bounded.size() == utf8.size() && width <= maxWidth)
        return bounded;
    // Cut: as much as leaves room for the ellipsis (three points where the font has none).
    const char* ellipsis = TTF_GlyphIsProvided32(font, 0x2026) ? "\xE2\x80\xA6" : "...";
    int ellipsisWidth = 0, extent = 0, count = 0;
    // With maxWidth 100 and an ellipsis 12 wide, the text gets 88 pixels. With maxWidth 10 the
    // ellipsis is dropped and the text gets all 10.
    const bool roomForEllipsis =
        TTF_SizeUTF8(font, ellipsis, &ellipsisWidth, &height) == 0 && ellipsisWidth < maxWidth;
    const int room = roomForEllipsis ? maxWidth - ellipsisWidth : maxWidth;
    if (TTF_MeasureUTF8(font, bounded.c_str(), room, &extent, &count) != 0)
        return {};
    // `count` is in characters, not bytes, so it can't be used as a string index: that could cut a
    // multi-byte character in half.
    const std::string start = leadingCharacters(bounded, static_cast<size_t>(count));
    return roomForEllipsis ? start + ellipsis : start;
}

bool SdlTextRasterizer::renderLine(const std::string& fontPath, int pixelSize,
                                   const std::string& utf8, int maxWidth, Image& out) {
    TTF_Font* font = _font(fontPath, pixelSize);
    if (!font)
        return false;
    out = Image{};
    out.height = TTF_FontHeight(font);
    const std::string fitting = _fitting(font, utf8, maxWidth);
    // A blank line still succeeds, with only the height set, so it can keep its place in a layout.
    if (fitting.empty()) {
        return true;
    }
    SDL_Surface* line =
        TTF_RenderUTF8_Blended(font, fitting.c_str(), SDL_Color{255, 255, 255, 255});
    if (!line) {
        log("fonts: cannot draw \"%s\" with %s (%s)", fitting.c_str(), fontPath.c_str(),
            TTF_GetError());
        return false;
    }
    bool copied = copySurfaceToImage(line, out);
    // The surface is ours to free, whether or not the copy worked.
    SDL_FreeSurface(line);
    return copied;
}

bool SdlTextRasterizer::lineMetrics(const std::string& fontPath, int pixelSize, LineMetrics& out) {
    TTF_Font* font = _font(fontPath, pixelSize);
    if (!font)
        return false;
    // This is the font's advised distance from one line to the next, which may differ from the
    // TTF_FontHeight that renderLine reports for a blank line.
    out.height = TTF_FontLineSkip(font);
    return true;
}

}  // namespace engine
