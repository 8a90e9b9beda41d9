/*
 * Holds the process-wide rasterizer; installing another destroys the one before, so a pointer from
 * get must not be kept across that.
 */
#include "engine/render/TextRasterizer.h"

namespace engine {

namespace {
std::unique_ptr<TextRasterizer>& _installed() {
    static std::unique_ptr<TextRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

TextRasterizer* TextRasterizer::get() {
    return _installed().get();
}

void TextRasterizer::install(std::unique_ptr<TextRasterizer> rasterizer) {
    _installed() = std::move(rasterizer);
}

}  // namespace engine
