#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Draws one line of text with a TrueType font into white, alpha-covered pixels (labels colour
// them through the vertex colour). Installed by the platform (sdl/SdlTextRasterizer). Main thread.
class TextRasterizer {
public:
    struct LineMetrics {
        int height = 0;  // distance between two baselines, pixels
    };

    virtual ~TextRasterizer() = default;

    // The font file that a family name such as "Roboto Regular" stands for; empty when the system
    // knows no font at all.
    virtual std::string resolveSystemFont(const std::string& familyName) = 0;
    // False (logged) when the font file cannot be opened. An empty line gives a 0-wide image.
    // At most `maxWidth` pixels are drawn: a longer line is cut after the last character that
    // fits with an ellipsis after it, and a line that shows nothing gives a 0-wide image. The
    // work stays bounded by the width, however long the text.
    virtual bool renderLine(const std::string& fontPath, int pixelSize, const std::string& utf8,
                            int maxWidth, Image& out) = 0;
    virtual bool lineMetrics(const std::string& fontPath, int pixelSize, LineMetrics& out) = 0;

    static TextRasterizer* get();  // null until installed
    static void install(std::unique_ptr<TextRasterizer> rasterizer);

protected:
    // The part of a line that could show in `maxWidth` pixels at most: a character that shows is
    // at least a pixel wide, so no more characters than pixels. What a backend measures first,
    // so that its work is bounded by the width.
    static std::string prefixForWidth(const std::string& utf8, int maxWidth);
    // The first `count` characters of `utf8`, without the spaces before the cut.
    static std::string leadingCharacters(const std::string& utf8, size_t count);
};

}  // namespace engine
