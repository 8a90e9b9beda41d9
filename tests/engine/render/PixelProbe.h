#pragma once

#include <cstdlib>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/RendererBackends.h"

namespace engine::testing_pixels {

inline Color4B pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Channel-wise comparison with a tolerance for the rounding of different rasterisers.
inline bool near(Color4B a, Color4B b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline Image solidImage(int width, int height, Color4B color) {
    Image image;
    image.width = width, image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = color.r, image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b, image.rgba[i + 3] = color.a;
    }
    return image;
}

// A quad over a world rectangle, the whole texture on it, one colour.
inline void drawQuad(Renderer& renderer, const Texture* texture, Rect rect, Color4B color,
                     BlendMode blend = BlendMode::NORMAL) {
    Vertex v[4] = {{{rect.getMinX(), rect.getMaxY()}, {0, 0}, color},
                   {{rect.getMaxX(), rect.getMaxY()}, {1, 0}, color},
                   {{rect.getMinX(), rect.getMinY()}, {0, 1}, color},
                   {{rect.getMaxX(), rect.getMinY()}, {1, 1}, color}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(texture, v, 4, indices, 6, blend);
}

}  // namespace engine::testing_pixels
