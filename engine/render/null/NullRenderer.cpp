/*
 * Counts instead of drawing: textures carry a size and no pixels, draw calls and clip depth are
 * tallied, and the last viewport is kept for a test to read back.
 */
#include "engine/render/null/NullRenderer.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
class NullTexture : public Texture {
public:
    NullTexture(int w, int h) : Texture(w, h) {}
};
}  // namespace

Ptr<Texture> NullRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        logAt(LogLevel::WARNING, "NullRenderer", "createTexture: empty image (%dx%d)", image.width,
              image.height);
        return nullptr;
    }
    return Ptr<Texture>(new NullTexture(image.width, image.height));
}

void NullRenderer::setViewport(Size, Size, Rect viewport) {
    _viewport = viewport;
}

void NullRenderer::drawTriangles(const Texture*, const Vertex*, int, const uint16_t*, int,
                                 BlendMode) {
    ++_drawCalls;
}

void NullRenderer::popClip() {
    // The depth stops at zero, so a stray pop leaves the count right for the pushes that follow.
    if (_clipDepth == 0) {
        logAt(LogLevel::WARNING, "NullRenderer", "popClip without a matching pushClip");
        return;
    }
    --_clipDepth;
}

}  // namespace engine
