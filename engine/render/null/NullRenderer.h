#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing and keeps no pixels; its textures only know their size. The fastest backend,
// for logic tests and headless runs that take no screenshots.
class NullRenderer : public Renderer {
public:
    Ptr<Texture> createTexture(const Image& image) override;
    void setViewport(Size designSize, Size frameSize, Rect viewport) override;
    void beginFrame() override {}
    void drawTriangles(const Texture*, const Vertex*, int, const uint16_t*, int,
                       BlendMode) override;
    void pushClip(const Rect&) override { ++_clipDepth; }
    void popClip() override;
    void endFrame() override { ++_frames; }
    bool readPixels(Image&) override { return false; }

    // What a test may ask of a frame that draws nothing.
    int getFrameCount() const { return _frames; }
    int getDrawCallCount() const { return _drawCalls; }  // since the renderer was made
    Rect getViewport() const { return _viewport; }

private:
    int _frames = 0;
    int _drawCalls = 0;
    int _clipDepth = 0;
    Rect _viewport;
};

}  // namespace engine
