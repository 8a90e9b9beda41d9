/*
 * Turns shapes and colour functions given in points into blended pixels. A paint is a function
 * from a point to a colour, called once per touched pixel at the pixel's centre. Shadows are built
 * by filling the shape on a temporary layer through a second canvas, blurring that layer and
 * compositing it back. The canvas holds a reference to its image, so the image must outlive it.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
    // The shape's bounds in pixels, widened by one for the soft edge and clipped to the image. A
    // shape wholly outside gives an empty range and paints nothing.
    int x0 = std::max(0, static_cast<int>(std::floor(shape.minX * _scale)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.minY * _scale)) - 1);
    int x1 = std::min(_image.width(), static_cast<int>(std::ceil(shape.maxX * _scale)) + 1);
    int y1 = std::min(_image.height(), static_cast<int>(std::ceil(shape.maxY * _scale)) + 1);
    float inv = static_cast<float>(1.0 / _scale);
    for (int y = y0; y < y1; ++y) {
        float py = (y + 0.5f) * inv;
        for (int x = x0; x < x1; ++x) {
            float px = (x + 0.5f) * inv;
            float d = shape.distance(px, py) * static_cast<float>(_scale);
            // The distance is in pixels here and negative inside the shape, so the edge fades over
            // one pixel: -0.5 gives full coverage, 0 gives half and 0.5 gives none.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) {
                _image.blend(x, y, paint(px, py), coverage * opacity);
            }
        }
    }
}

void Canvas::paintAll(const Paint& paint) {
    float inv = static_cast<float>(1.0 / _scale);
    for (int y = 0; y < _image.height(); ++y) {
        for (int x = 0; x < _image.width(); ++x) {
            _image.blend(x, y, paint((x + 0.5f) * inv, (y + 0.5f) * inv), 1.0f);
        }
    }
}

void Canvas::shadow(const Shape& shape, float dx, float dy, float softness, const Color& color) {
    // The three passes of Image::blur spread about 1.5 times the softness, so this margin keeps
    // the fade from being cut off at the layer's border.
    float margin = softness * 2 + 2;
    int ox = static_cast<int>(std::floor((shape.minX + dx - margin) * _scale));
    int oy = static_cast<int>(std::floor((shape.minY + dy - margin) * _scale));
    int w = static_cast<int>(std::ceil((shape.maxX - shape.minX + 2 * margin) * _scale)) + 2;
    int h = static_cast<int>(std::ceil((shape.maxY - shape.minY + 2 * margin) * _scale)) + 2;
    if (w <= 0 || h <= 0) {
        return;
    }
    Image layer(w, h);
    Canvas c(layer, _scale);
    // Moves the shape into the layer's own coordinates, with the offset included. With minX 100,
    // dx 4, softness 6 and scale 2, the margin is 14, ox is 180 and sx is 86, so the left edge
    // lands at 14, just inside the margin.
    float sx = static_cast<float>(ox / _scale) - dx, sy = static_cast<float>(oy / _scale) - dy;
    // Filled opaque; the colour's own alpha is applied once, when the layer is composited.
    c.fill(shape.moved(-sx, -sy), color.withAlpha(1));
    layer.blur(std::max(1, static_cast<int>(softness * _scale / 2)));
    _image.composite(layer, ox, oy, color.a);
}

void Canvas::drawImage(const Image& picture, float x, float y, float opacity) {
    _image.composite(picture, static_cast<int>(std::lround(x * _scale)),
                     static_cast<int>(std::lround(y * _scale)), opacity);
}

Paint Canvas::solid(const Color& c) {
    return [c](float, float) { return c; };
}

Paint Canvas::linear(float x0, float y0, const Color& c0, float x1, float y1, const Color& c1) {
    // The small term keeps the division defined when both ends are the same point. The paint
    // captures copies, so it may outlive the arguments.
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy + 1e-9f;
    return [=](float x, float y) {
        return Color::mix(c0, c1, ((x - x0) * dx + (y - y0) * dy) / len2);
    };
}

Paint Canvas::radial(float cx, float cy, float r, const Color& inner, const Color& outer) {
    return
        [=](float x, float y) { return Color::mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

}  // namespace assetgen
