#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

// Textures keep straight alpha, so "normal" and "non-premultiplied alpha" are one blend.
enum class BlendMode { NORMAL, ADDITIVE };

// One corner of a triangle. Positions are world design points (origin bottom-left, y up);
// texture coordinates run 0..1 from the picture's top-left; the colour carries tint and opacity.
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// The drawing backend the director draws the scene graph through. Main thread only.
// Backends: sdl/ (window, offscreen, software) and null/ (draws nothing, for logic tests).
class Renderer {
public:
    virtual ~Renderer() = default;

    // A texture as wide or high as every GPU the game runs on makes; the limit of a backend that
    // names none of its own.
    static constexpr int kCommonMaxTextureSize = 8192;

    // Straight-alpha RGBA pixels to a drawable texture. Null when the backend cannot make one
    // (among others, one wider or higher than getMaxTextureSize()).
    virtual Ptr<Texture> createTexture(const Image& image) = 0;
    // The largest width and height of a texture, pixels.
    virtual int getMaxTextureSize() const { return kCommonMaxTextureSize; }

    // Maps the design area onto the frame: `viewport` is where the design area lands, in frame
    // pixels from the top-left (show-all letterboxing leaves black bars around it).
    virtual void setViewport(Size designSize, Size frameSize, Rect viewport) = 0;

    virtual void beginFrame() = 0;  // clears the frame to black
    // Draws indexed triangles; a null texture draws plain colour.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, BlendMode blend) = 0;
    // A quad as two triangles; corners top-left, top-right, bottom-left, bottom-right.
    void drawQuad(const Texture* texture, const Vertex (&corners)[4], BlendMode blend) {
        static constexpr uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, corners, 4, indices, 6, blend);
    }
    // Clipping to a world-space rectangle, nested clips intersect.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;  // presents the frame

    // The last finished frame, for screenshots. False when the backend keeps no pixels.
    virtual bool readPixels(Image& out) = 0;
};

}  // namespace engine
