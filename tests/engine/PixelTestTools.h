#pragma once

#include <cstdlib>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

// Building pictures and reading pixels back, for the tests that draw for real.
namespace engine::pixel_test {

inline Color4B pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Channel-wise comparison of the colour, alpha aside; each caller sets the tolerance its
// rasterisers need.
inline bool channelsWithin(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline void paint(Image& image, int x0, int y0, int w, int h, Color4B color) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        }
    }
}

inline Image solidImage(int width, int height, Color4B color) {
    Image image;
    image.width = width, image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    paint(image, 0, 0, width, height, color);
    return image;
}

}  // namespace engine::pixel_test
