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
    virtual bool renderLine(const std::string& fontPath, int pixelSize, const std::string& utf8,
                            Image& out) = 0;
    virtual bool lineMetrics(const std::string& fontPath, int pixelSize, LineMetrics& out) = 0;

    static TextRasterizer* get();  // null until installed
    static void install(std::unique_ptr<TextRasterizer> rasterizer);
};

}  // namespace engine
