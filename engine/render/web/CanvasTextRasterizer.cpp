/*
 * Draws lines of text with the browser's canvas and hands them back as RGBA pixels. The JavaScript
 * functions keep their state on Module: a map from font file to face name, and one canvas shared
 * by measuring and drawing. That fixes the order of calls: a file has to pass through _usable
 * before it is measured, since that creates the map, and something has to be measured before
 * anything is drawn, since that creates the canvas. Text is cut to the width by measuring trial
 * strings, and the last measurement gives the size and baseline for the drawing.
 */
#include "engine/render/web/CanvasTextRasterizer.h"

#include <emscripten.h>

#include <strings.h>
#include <algorithm>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// The font face for a file, made once: its family name, or "" when the file is no font.
// clang-format off
EM_JS(int, hs_font_face, (const char* path), {
    const file = UTF8ToString(path);
    const faces = Module.hsFontFaces || (Module.hsFontFaces = new Map());
    if (faces.has(file))
        return faces.get(file) ? 1 : 0;
    let family = "";
    try {
        // The map also counts files that failed, so it grows with each new file and no name is
        // given twice: "hsfont0", "hsfont1" and so on.
        family = "hsfont" + faces.size;
        const face = new FontFace(family, FS.readFile(file));
        document.fonts.add(face);
        if (face.status === "error")
            family = "";
    } catch (e) {
        // FS.readFile throws when the file can't be read. The empty name is stored like a good
        // one, so the file isn't tried again.
        family = "";
    }
    faces.set(file, family);
    return family ? 1 : 0;
});

// Measures a line: writes its width and height in pixels and the baseline's depth from the top.
EM_JS(void, hs_text_measure, (const char* path, int size, const char* text, int* metrics), {
    const family = Module.hsFontFaces.get(UTF8ToString(path));
    const canvas = Module.hsTextCanvas || (Module.hsTextCanvas = new OffscreenCanvas(1, 1));
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.font = size + "px " + family;
    const m = context.measureText(UTF8ToString(text));
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    const descent = Math.ceil(m.fontBoundingBoxDescent);
    const left = Math.max(0, Math.ceil(m.actualBoundingBoxLeft));
    const width = Math.ceil(Math.max(m.width, m.actualBoundingBoxRight)) + left;
    HEAP32[metrics >> 2] = width;
    HEAP32[(metrics >> 2) + 1] = ascent + descent;
    HEAP32[(metrics >> 2) + 2] = ascent;
    HEAP32[(metrics >> 2) + 3] = left;
});

// Draws a measured line into `pixels` (width * height RGBA): white, covered by the glyphs' alpha.
EM_JS(void, hs_text_draw, (const char* path, int size, const char* text, int width, int height,
                           int ascent, int left, unsigned char* pixels), {
    const family = Module.hsFontFaces.get(UTF8ToString(path));
    const canvas = Module.hsTextCanvas;
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.clearRect(0, 0, width, height);
    context.font = size + "px " + family;
    context.fillStyle = "#ffffff";
    context.textBaseline = "alphabetic";
    context.fillText(UTF8ToString(text), left, ascent);
    const data = context.getImageData(0, 0, width, height).data;
    for (let i = 0; i < data.length; i += 4) {  // straight alpha: the colour is white wherever covered
        // Pixels the text doesn't touch read back as transparent black. Making them white as well
        // keeps dark edges from appearing when neighbouring pixels are blended; the alpha is left
        // as drawn.
        data[i] = 255;
        data[i + 1] = 255;
        data[i + 2] = 255;
    }
    HEAPU8.set(data, pixels);
});
// clang-format on

struct Measured {
    // `left` is how far the ink reaches left of the starting point, and `width` already includes
    // it. With an advance of 50.2 and ink reaching 1.3 to the left, left is 2 and width is 51 + 2
    // = 53; drawing then starts at x = 2, so the first glyph isn't clipped.
    int width = 0, height = 0, ascent = 0, left = 0;
};

// Has to succeed before _measure or hs_text_draw is called for the path, because both look up the
// face name registered here.
bool _usable(const std::string& path) {
    if (hs_font_face(path.c_str()))
        return true;
    log("fonts: cannot open %s (not a font the browser reads)", path.c_str());
    return false;
}

Measured _measure(const std::string& path, int pixelSize, const std::string& text) {
    int metrics[4] = {};
    hs_text_measure(path.c_str(), pixelSize, text.c_str(), metrics);
    // The order matches the indices hs_text_measure writes to, so the two must change together.
    return {metrics[0], metrics[1], metrics[2], metrics[3]};
}

}  // namespace

std::string CanvasTextRasterizer::_fitting(const std::string& path, int pixelSize,
                                           const std::string& utf8, int maxWidth) {
    if (utf8.empty() || maxWidth <= 0)
        return {};
    const std::string bounded = prefixForWidth(utf8, maxWidth);
    // The text is measured here only if the prefix is the whole of it; a shortened one goes
    // straight on to get its ellipsis.
    if (bounded.size() == utf8.size() && _measure(path, pixelSize, bounded).width <= maxWidth)
        return bounded;
    // The most characters that leave room for the ellipsis, found by halving: each measure
    // costs the line's length, and the line is no longer than the width.
    const std::string ellipsis = "\xE2\x80\xA6";
    // `fits` is the largest count known to fit, or 0 while untested, and `tooMany` is a count
    // taken as too large. Starting one past the end lets the whole prefix be chosen. With 10
    // characters of which 6 fit, the tries are 5, 8, 6 and 7, and the loop stops at 6 and 7.
    size_t fits = 0, tooMany = utf8::codePoints(bounded).size() + 1;
    while (tooMany - fits > 1) {
        const size_t middle = fits + (tooMany - fits) / 2;
        if (_measure(path, pixelSize, leadingCharacters(bounded, middle) + ellipsis).width <=
            maxWidth)
            fits = middle;
        else
            tooMany = middle;
    }
    const std::string cut = leadingCharacters(bounded, fits) + ellipsis;
    // This matters when `fits` is still 0, as the ellipsis alone was never measured. If it is too
    // wide, nothing is left and renderLine returns a blank line.
    return _measure(path, pixelSize, cut).width <= maxWidth ? cut
                                                            : leadingCharacters(bounded, fits);
}

std::string CanvasTextRasterizer::resolveSystemFont(const std::string& familyName) {
    namespace fs = std::filesystem;
    std::string wanted = familyName;
    // "Open Sans" becomes "Open-Sans", which matches a file named Open-Sans or Open-Sans-Regular
    // in either case, whatever its extension.
    std::replace(wanted.begin(), wanted.end(), ' ', '-');
    std::error_code ec;
    std::string fallback;
    // With `ec`, a folder that can't be opened gives an empty loop instead of an exception, and
    // ends in the same log line as an empty folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(_fontFolder, ec)) {
        const std::string stem = entry.path().stem().string();
        if (strcasecmp(stem.c_str(), wanted.c_str()) == 0 ||
            strcasecmp(stem.c_str(), (wanted + "-Regular").c_str()) == 0)
            return entry.path().string();
        // Directory order is unspecified, so the smallest path is taken to make the fallback the
        // same on each run.
        if (fallback.empty() || entry.path().string() < fallback)
            fallback = entry.path().string();
    }
    if (fallback.empty()) {
        log("fonts: the page carries no fonts in %s", _fontFolder.c_str());
        return {};
    }
    log("fonts: no font of the family \"%s\" in %s; using %s", familyName.c_str(),
        _fontFolder.c_str(), fallback.c_str());
    return fallback;
}

bool CanvasTextRasterizer::renderLine(const std::string& fontPath, int pixelSize,
                                      const std::string& utf8, int maxWidth, Image& out) {
    if (!_usable(fontPath))
        return false;
    const std::string fitting = _fitting(fontPath, pixelSize, utf8, maxWidth);
    // A space stands in for blank text: the height comes from the font's own box, not from the
    // glyphs, so a blank line is as tall as a drawn one.
    const Measured line =
        _measure(fontPath, pixelSize, fitting.empty() ? std::string(" ") : fitting);
    out = Image{};
    out.height = line.height;
    if (fitting.empty() || line.width <= 0 || line.height <= 0)
        return true;
    out.width = std::min(line.width, maxWidth);
    // hs_text_draw copies straight into this memory, so it must already hold four bytes for each
    // pixel: 120 by 20 needs 9600.
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    hs_text_draw(fontPath.c_str(), pixelSize, fitting.c_str(), out.width, out.height, line.ascent,
                 line.left, out.rgba.data());
    return true;
}

bool CanvasTextRasterizer::lineMetrics(const std::string& fontPath, int pixelSize,
                                       LineMetrics& out) {
    if (!_usable(fontPath))
        return false;
    // Any text would give this height, which is also the one renderLine sets for the same font and
    // size.
    out.height = _measure(fontPath, pixelSize, " ").height;
    return true;
}

}  // namespace engine
