#pragma once

#include <string>

#include "engine/render/TextRasterizer.h"

namespace engine {

// TrueType text drawn by the browser: each font file is handed to the page as a font face of its
// own and lines are drawn on a 2-D canvas, then copied out as white, alpha-covered pixels. System
// font names resolve to the font files the page carries in `fontFolder` (the web has no system
// fonts to ask). Main thread: the page's canvas lives there.
class CanvasTextRasterizer : public TextRasterizer {
public:
    explicit CanvasTextRasterizer(std::string fontFolder) : _fontFolder(std::move(fontFolder)) {}

    std::string resolveSystemFont(const std::string& familyName) override;
    bool renderLine(const std::string& fontPath, int pixelSize, const std::string& utf8,
                    int maxWidth, Image& out) override;
    bool lineMetrics(const std::string& fontPath, int pixelSize, LineMetrics& out) override;

private:
    // What of the line is drawn in maxWidth pixels: all of it, or a cut with an ellipsis.
    std::string _fitting(const std::string& path, int pixelSize, const std::string& utf8,
                         int maxWidth);

    std::string _fontFolder;
};

}  // namespace engine
