#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/render/TextRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// TrueType text through SDL2_ttf; system font names through fontconfig. Main thread.
class SdlTextRasterizer : public TextRasterizer {
public:
    SdlTextRasterizer();
    ~SdlTextRasterizer() override;

    std::string resolveSystemFont(const std::string& familyName) override;
    bool renderLine(const std::string& fontPath, int pixelSize, const std::string& utf8,
                    int maxWidth, Image& out) override;
    bool lineMetrics(const std::string& fontPath, int pixelSize, LineMetrics& out) override;

private:
    TTF_Font* _font(const std::string& path, int pixelSize);
    // What of the line is drawn in maxWidth pixels: all of it, or a cut with an ellipsis.
    std::string _fitting(TTF_Font* font, const std::string& utf8, int maxWidth);

    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;  // opened once, kept till the end
    std::map<std::string, std::string> _systemFonts;
};

}  // namespace engine
