#pragma once

#include "engine/render/Renderer.h"
#include "tests/engine/PixelTestTools.h"

namespace engine::testing_pixels {

using pixel_test::pixelAt;
using pixel_test::solidImage;

// Channel-wise, with room for the rounding of the offscreen and the software rasteriser.
inline bool near(Color4B a, Color4B b, int tolerance = 6) {
    return pixel_test::channelsWithin(a, b, tolerance);
}

// A quad over a world rectangle, the whole texture on it, one colour.
inline void drawQuad(Renderer& renderer, const Texture* texture, Rect rect, Color4B color,
                     BlendMode blend = BlendMode::NORMAL) {
    const Vertex corners[4] = {{{rect.getMinX(), rect.getMaxY()}, {0, 0}, color},
                               {{rect.getMaxX(), rect.getMaxY()}, {1, 0}, color},
                               {{rect.getMinX(), rect.getMinY()}, {0, 1}, color},
                               {{rect.getMaxX(), rect.getMinY()}, {1, 1}, color}};
    renderer.drawQuad(texture, corners, blend);
}

}  // namespace engine::testing_pixels
