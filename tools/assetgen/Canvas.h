#pragma once

#include <string>

#include "tools/assetgen/Image.h"
#include "tools/assetgen/Shape.h"

namespace assetgen {

class TextPainter;

// Paints shapes, gradients and text on an image in design points (y down), at `scale` pixels
// per point, with anti-aliased edges.
class Canvas {
public:
    Canvas(Image& image, double scale) : _image(image), _scale(scale) {}

    Image& image() { return _image; }
    double scale() const { return _scale; }
    float widthPoints() const { return static_cast<float>(_image.width() / _scale); }
    float heightPoints() const { return static_cast<float>(_image.height() / _scale); }

    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void fill(const Shape& shape, const Color& color) {
        fill(shape, [color](float, float) { return color; });
    }
    // Every pixel of the image (backdrops).
    void paintAll(const Paint& paint);
    // A soft shadow of the shape, offset and blurred by `softness` points.
    void shadow(const Shape& shape, float dx, float dy, float softness, const Color& color);
    // A soft glow around the shape (drawn under it).
    void glow(const Shape& shape, float softness, const Color& color) {
        shadow(shape, 0, 0, softness, color);
    }
    // Draws another image with its top-left corner at (x, y) points, at its own pixel size.
    void drawImage(const Image& picture, float x, float y, float opacity = 1.0f);

    static Paint solid(const Color& c);
    static Paint linear(float x0, float y0, const Color& c0, float x1, float y1, const Color& c1);
    static Paint radial(float cx, float cy, float r, const Color& inner, const Color& outer);

private:
    Image& _image;
    double _scale;
};

}  // namespace assetgen
