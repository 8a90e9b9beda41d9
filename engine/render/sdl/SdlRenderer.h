#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Surface;

namespace engine {

// The renderer on SDL2's 2-D renderer. Every frame is drawn into a frame-sized target texture
// (kept for screenshots) and, in a window, copied to the screen when it ends. Offscreen and in
// software, where frames are only read back, the last frame's drawing is kept and drawn when its
// pixels are read.
class SdlRenderer : public Renderer {
public:
    // In a window made by the platform's view: its own SDL renderer, hardware first.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // A hidden window of the running video driver; when none runs, SDL's "offscreen" driver
    // (OpenGL through EGL) is started for as long as the renderer lives.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // SDL's software renderer into memory: works with no video driver at all.
    static std::unique_ptr<SdlRenderer> createSoftware(int width, int height);

    ~SdlRenderer() override;

    Ptr<Texture> createTexture(const Image& image) override;
    int getMaxTextureSize() const override {
        return _maxTextureSize > 0 ? _maxTextureSize : kCommonMaxTextureSize;
    }
    void setViewport(Size designSize, Size frameSize, Rect viewport) override;
    void beginFrame() override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    bool readPixels(Image& out) override;

    struct Device;  // shared with the textures, so they know when the renderer has gone

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, bool presents);
    bool _build();
    bool _makeFrameTarget(int width, int height);
    Vec2 _toPixels(Vec2 world) const;
    void _applyClip();
    void _orderQuadsForSdl();
    void _beginOnDevice();
    void _drawOnDevice(const Texture* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend);
    void _pushClipOnDevice(const Rect& worldRect);
    void _popClipOnDevice();
    void _putLastFrameOnDevice();
    void _feedTheCommandQueue();

    // One drawing call of a frame that is drawn only when it is read.
    struct RecordedCall {
        enum Kind { DRAW, PUSH_CLIP, POP_CLIP } kind;
        Ptr<Texture> texture;  // held until the frame is replaced
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        BlendMode blend;
        Rect clip;
    };

    std::shared_ptr<Device> _device;
    SDL_Window* _ownWindow = nullptr;  // the offscreen renderer's hidden window
    SDL_Surface* _anchor = nullptr;    // the software renderer's own surface
    bool _presents;
    bool _holdsVideo = false;  // started SDL's video subsystem for itself
    std::string _name;         // SDL's renderer name, e.g. "opengl", for log lines
    uint32_t _textureFormat = 0;
    int _maxTextureSize = 0;  // 0: no limit

    SDL_Texture* _frame = nullptr;  // null when the renderer has no target textures
    int _frameWidth = 0, _frameHeight = 0;
    Size _designSize;
    Rect _viewport;
    std::vector<PixelRect> _clips;  // bottom: the viewport itself, so letterbox bars stay black
    std::vector<SDL_Vertex> _sdlVertices;
    std::vector<int> _sdlIndices;
    std::vector<RecordedCall> _lastFrame;  // when not presenting
    bool _lastFrameOnDevice = false;
};

}  // namespace engine
