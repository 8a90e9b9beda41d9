/*
 * Fills in two text styles from a few sizes; fields left out keep the struct's defaults, so the
 * tagline has no shadow and the title's shadow falls straight down.
 */
#include "tools/assetgen/TitleStyle.h"

#include <utility>

namespace assetgen {

TextPainter::Style titleStyle(float size, Paint fill, float outlineWidth, float shadowDy) {
    return {.size = size,
            .fill = std::move(fill),
            .outline = Color::rgb(40, 15, 40),
            .outlineWidth = outlineWidth,
            .shadow = Color{0, 0, 0, 0.6f},
            .shadowDy = shadowDy};
}

TextPainter::Style taglineStyle(float size, float outlineWidth) {
    return {.size = size,
            .fill = Canvas::solid(Color::rgb(235, 225, 255)),
            .outline = Color::rgb(30, 15, 40),
            .outlineWidth = outlineWidth};
}

}  // namespace assetgen
