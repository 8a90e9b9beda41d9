#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Shared by the renderer and its textures, so that a texture which outlives the renderer can still
// find out that its SDL texture is gone.
struct SdlRenderer::Device {
    SDL_Renderer* renderer = nullptr;  // null once the renderer (and with it its textures) is gone
};

namespace {

// Remembers whether the whole picture was opaque at upload, because the pixels are not kept and
// _drawOnDevice needs the answer to choose a blend mode.
class SdlTexture : public Texture {
public:
    SdlTexture(std::shared_ptr<SdlRenderer::Device> device, SDL_Texture* texture, int width,
               int height, bool opaque)
        : Texture(width, height), _device(std::move(device)), _texture(texture), _opaque(opaque) {}
    ~SdlTexture() override {
        // SDL_DestroyRenderer has freed the SDL texture already when this is null, and a second
        // destroy would touch freed memory.
        if (_device->renderer)
            SDL_DestroyTexture(_texture);
    }
    SDL_Texture* get() const { return _texture; }
    bool isOpaque() const { return _opaque; }

private:
    std::shared_ptr<SdlRenderer::Device> _device;
    SDL_Texture* _texture;
    bool _opaque;
};

// Mesa's drivers do not free all of their state when they are unloaded, so a process that
// opens offscreen renderers one after another would lose memory each time (and leak checkers
// report it against code that is gone). Keeping them loaded once in is cheaper and clean.
void _pinGraphicsDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program reports an empty name and is skipped. RTLD_NOLOAD loads nothing new
            // and only finds what is in the process already; RTLD_NODELETE then keeps that library
            // mapped even after its last close.
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on to the next library; any other value would end it.
            return 0;
        },
        nullptr);
}

// Looks at the alpha bytes alone, at offsets 3, 7, 11 and so on, and stops at the first that is
// not 255.
bool _isOpaque(const Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255)
            return false;
    }
    return true;
}

}  // namespace

// The window stays the caller's: it is not stored in _ownWindow, so the destructor leaves it open.
// If _build fails, the unique_ptr destroys the SDL renderer on the way out.
std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        log("renderer: no hardware renderer for the window (%s); drawing in software",
            SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("renderer: no renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer(renderer, true));
    return result->_build() ? std::move(result) : nullptr;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    // Headless runs have no display: start SDL's video with the offscreen driver unless the
    // platform already runs one. The renderer holds the subsystem until it goes.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL counts these starts, so a successful one must be matched by one SDL_QuitSubSystem: on
    // the failure path below, or in the destructor once _holdsVideo is set.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("renderer: SDL video does not start (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
            : nullptr;
    if (!renderer) {
        log("renderer: no accelerated renderer offscreen (%s)", SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The driver's libraries are loaded while the renderer is created, so they can be pinned only
    // after that.
    _pinGraphicsDriver();
    std::unique_ptr<SdlRenderer> result(new SdlRenderer(renderer, false));
    // Window and video are handed over before _build, so that an early return below releases them
    // through the destructor. _build also succeeds without target textures, hence the separate
    // test of _frame.
    result->_ownWindow = window;
    result->_holdsVideo = true;
    // Offscreen is only worth having for its screenshots, which need the frame target.
    if (!result->_build() || !result->_frame || !result->_makeFrameTarget(width, height))
        return nullptr;
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int width, int height) {
    // The surface only anchors the renderer: frames are drawn into the target texture.
    SDL_Surface* anchor = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = anchor ? SDL_CreateSoftwareRenderer(anchor) : nullptr;
    if (!renderer) {
        log("renderer: no software renderer (%s)", SDL_GetError());
        if (anchor)
            SDL_FreeSurface(anchor);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer(renderer, false));
    // Owned from here on, also if the next step fails. _build sizes its first target from this 1 x
    // 1 surface, and _makeFrameTarget then replaces it with one of the requested size.
    result->_anchor = anchor;
    if (!result->_build() || !result->_makeFrameTarget(width, height))
        return nullptr;
    return result;
}

// Takes over the SDL renderer. `presents` decides whether calls are drawn at once and shown, or
// recorded until readPixels wants them.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool presents)
    : _device(std::make_shared<Device>()), _presents(presents) {
    _device->renderer = renderer;
}

// Releases in order of dependence: the renderer goes before the window or surface it draws into,
// and the video subsystem goes last.
SdlRenderer::~SdlRenderer() {
    if (_frame)
        SDL_DestroyTexture(_frame);
    SDL_DestroyRenderer(_device->renderer);  // destroys every texture made by it
    // Textures still held elsewhere, or by _lastFrame, which is released after this body, see the
    // null and leave SDL alone.
    _device->renderer = nullptr;
    if (_ownWindow)
        SDL_DestroyWindow(_ownWindow);
    if (_anchor)
        SDL_FreeSurface(_anchor);
    if (_holdsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlRenderer::_build() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_device->renderer, &info) != 0) {
        log("renderer: %s", SDL_GetError());
        return false;
    }
    _name = info.name;
    const auto supports = [&info](Uint32 format) {
        return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                         format) != info.texture_formats + info.num_texture_formats;
    };
    // A GPU takes the pictures' own RGBA layout as it is, so an upload needs no converted copy;
    // the software renderer's blitters are quickest from its native ARGB.
    const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // ARGB is chosen when it is supported and the renderer is either not accelerated or lacks
    // RGBA. In the remaining cases, even when neither format is listed, the result is RGBA.
    _textureFormat =
        (accelerated && supports(SDL_PIXELFORMAT_RGBA32)) || !supports(SDL_PIXELFORMAT_ARGB8888)
            ? SDL_PIXELFORMAT_RGBA32
            : SDL_PIXELFORMAT_ARGB8888;
    // The smaller limit has to serve both sides. Zero means that SDL names no limit, and
    // createTexture then skips its size test.
    _maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_device->renderer, &width, &height);
    // Without target textures _frame stays null: drawing goes straight to the renderer's own
    // output, and readPixels returns false.
    if (SDL_RenderTargetSupported(_device->renderer)) {
        if (!_makeFrameTarget(width, height))
            return false;
    } else {
        log("renderer: %s has no target textures; screenshots are not available", _name.c_str());
        _frameWidth = width, _frameHeight = height;
    }
    // Until setViewport is called, one design unit is one pixel of the frame measured here.
    _designSize = Size(static_cast<float>(_frameWidth), static_cast<float>(_frameHeight));
    _viewport = Rect(0, 0, _designSize.width, _designSize.height);
    return true;
}

// Does nothing when the target already has this size, so setViewport can call it each time. On
// failure the former target and its size stay in use.
bool SdlRenderer::_makeFrameTarget(int width, int height) {
    // SDL refuses a texture with a zero side, so an output of 0 x 0 gets a 1 x 1 target.
    width = std::max(width, 1), height = std::max(height, 1);
    if (_frame && width == _frameWidth && height == _frameHeight)
        return true;
    SDL_Texture* frame = SDL_CreateTexture(_device->renderer, _textureFormat,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
    if (!frame) {
        log("renderer: no %d x %d frame target (%s)", width, height, SDL_GetError());
        return false;
    }
    // The old target goes only once its replacement exists.
    if (_frame)
        SDL_DestroyTexture(_frame);
    _frame = frame;
    _frameWidth = width, _frameHeight = height;
    return true;
}

Ptr<Texture> SdlRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("renderer: cannot make a texture of an empty or inconsistent %d x %d picture",
            image.width, image.height);
        return nullptr;
    }
    if (std::max(image.width, image.height) > getMaxTextureSize()) {
        log("renderer: a %d x %d picture is larger than %s allows (%d)", image.width, image.height,
            _name.c_str(), getMaxTextureSize());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(_device->renderer, _textureFormat,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        log("renderer: no %d x %d texture (%s)", image.width, image.height, SDL_GetError());
        return nullptr;
    }
    const int pitch = image.width * 4;
    if (_textureFormat == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(texture, nullptr, image.rgba.data(), pitch);
    } else {
        std::vector<uint8_t> converted(image.rgba.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          pitch, _textureFormat, converted.data(), pitch);
        SDL_UpdateTexture(texture, nullptr, converted.data(), pitch);
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return Ptr<Texture>(
        new SdlTexture(_device, texture, image.width, image.height, _isOpaque(image)));
}

void SdlRenderer::setViewport(Size designSize, Size frameSize, Rect viewport) {
    // The target follows the frame size, rounded to whole pixels. The design size and viewport are
    // taken over even if no new target can be made.
    if (_frame) {
        _makeFrameTarget(static_cast<int>(std::lround(frameSize.width)),
                         static_cast<int>(std::lround(frameSize.height)));
    }
    _designSize = designSize;
    _viewport = viewport;
}

// Scales design units to the viewport and turns y over, since world y grows upwards and pixel y
// downwards. With a 960 x 640 design and a 1920 x 1280 viewport at the origin, (100, 600) becomes
// (200, 80). The floor of 1 keeps an empty design size from dividing by zero.
Vec2 SdlRenderer::_toPixels(Vec2 world) const {
    const float sx = _viewport.size.width / std::max(_designSize.width, 1.0f);
    const float sy = _viewport.size.height / std::max(_designSize.height, 1.0f);
    return {_viewport.origin.x + world.x * sx,
            _viewport.origin.y + (_designSize.height - world.y) * sy};
}

void SdlRenderer::_beginOnDevice() {
    SDL_Renderer* renderer = _device->renderer;
    _feedTheCommandQueue();  // the renderer's own set-up, or a new frame target's
    SDL_SetRenderTarget(renderer, _frame);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    PixelRect whole;
    whole.x = static_cast<int>(std::lround(_viewport.origin.x));
    whole.y = static_cast<int>(std::lround(_viewport.origin.y));
    whole.w = static_cast<int>(std::lround(_viewport.size.width));
    whole.h = static_cast<int>(std::lround(_viewport.size.height));
    _clips.assign(1, whole);
    _applyClip();
}

// Builds the input of SDL_RenderGeometry in two member vectors, which reuse their memory from draw
// to draw. Indices are widened from 16 bits to int, and positions are turned into pixels before
// the quads are reordered.
void SdlRenderer::_drawOnDevice(const Texture* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, BlendMode blend) {
    _sdlVertices.resize(vertexCount);
    bool opaqueColours = true;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = _toPixels(v.position);
        _sdlVertices[i] =
            SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                       SDL_FPoint{v.texCoord.x, v.texCoord.y}};
        opaqueColours &= v.color.a == 255;
    }
    _sdlIndices.assign(indices, indices + indexCount);
    // The rectangle path of SDL's software renderer fills plain colour without additive
    // blending; such draws keep the triangle path.
    if (texture || blend != BlendMode::ADDITIVE)
        _orderQuadsForSdl();

    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    SDL_BlendMode mode = blend == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // An opaque picture at full opacity needs no blending, which the software path copies faster.
    const bool opaque = opaqueColours && (!sdlTexture || sdlTexture->isOpaque());
    // Additive draws keep their mode even when opaque, because they must add to what lies beneath.
    if (mode == SDL_BLENDMODE_BLEND && opaque)
        mode = SDL_BLENDMODE_NONE;
    SDL_Texture* target = sdlTexture ? sdlTexture->get() : nullptr;
    // SDL takes the blend mode from the texture if there is one, else from the renderer's draw
    // state. Both outlast a draw, so the mode is set anew each time.
    if (target)
        SDL_SetTextureBlendMode(target, mode);
    else
        SDL_SetRenderDrawBlendMode(_device->renderer, mode);
    SDL_RenderGeometry(_device->renderer, target, _sdlVertices.data(), vertexCount,
                       _sdlIndices.data(), indexCount);
}

// Expects _sdlVertices in pixels, with y growing downwards, and changes indices only. Pairs start
// at every sixth index; a single triangle left at the end stays as it is.
void SdlRenderer::_orderQuadsForSdl() {
    // SDL's software renderer copies a pair of triangles as a rectangle (fast, and safe from
    // the overflow its triangle filler has on frame-sized triangles) only when the pair is
    // written (a, b, c), (a, c, d) around the diagonal from the top-left to the bottom-right
    // corner. Rewrite each pair that forms a parallelogram so.
    for (size_t t = 0; t + 6 <= _sdlIndices.size(); t += 6) {
        int* pair = &_sdlIndices[t];
        int shared[2], sharedCount = 0, onlyFirst = -1, onlySecond = -1;
        for (int i = 0; i < 3; ++i) {
            const bool inSecond = pair[i] == pair[3] || pair[i] == pair[4] || pair[i] == pair[5];
            // Splits the first triangle into the two corners on the common diagonal and the one
            // off it. If all three are shared, onlyFirst stays at -1 and the pair is passed over.
            if (inSecond && sharedCount < 2)
                shared[sharedCount++] = pair[i];
            else if (!inSecond)
                onlyFirst = pair[i];
        }
        if (sharedCount != 2 || onlyFirst < 0)
            continue;
        for (int i = 3; i < 6; ++i) {
            if (pair[i] != shared[0] && pair[i] != shared[1])
                onlySecond = pair[i];
        }
        if (onlySecond < 0)
            continue;
        const SDL_FPoint a = _sdlVertices[shared[0]].position, c = _sdlVertices[shared[1]].position;
        const SDL_FPoint b = _sdlVertices[onlyFirst].position,
                         d = _sdlVertices[onlySecond].position;
        // The diagonals of a parallelogram share their midpoint, so opposite corners have equal
        // sums: (0,10) + (10,0) and (0,0) + (10,10) both give (10,10). Such a shape may be split
        // along either diagonal and still cover the same area.
        const bool parallelogram =
            std::abs(a.x + c.x - b.x - d.x) < 0.01f && std::abs(a.y + c.y - b.y - d.y) < 0.01f;
        if (!parallelogram)
            continue;
        // Positive when the shared diagonal runs from top-left to bottom-right; otherwise the two
        // outer corners form the wanted diagonal. Take corners 0 (0,0), 1 (10,0), 2 (0,10), 3
        // (10,10) with indices 0,2,1, 1,2,3. Shared are 2 and 1, (0 - 10) * (10 - 0) is -100, and
        // the pair becomes 0,2,3, 0,3,1.
        const bool sharedFallsRight = (a.x - c.x) * (a.y - c.y) > 0;
        const int rewritten[6] = {
            sharedFallsRight ? shared[0] : onlyFirst,  sharedFallsRight ? onlyFirst : shared[0],
            sharedFallsRight ? shared[1] : onlySecond, sharedFallsRight ? shared[0] : onlyFirst,
            sharedFallsRight ? shared[1] : onlySecond, sharedFallsRight ? onlySecond : shared[1]};
        std::copy(rewritten, rewritten + 6, pair);
    }
}

void SdlRenderer::_pushClipOnDevice(const Rect& worldRect) {
    // World y grows upwards, so the top-left pixel comes from the least x and the greatest y.
    Vec2 topLeft = _toPixels({worldRect.getMinX(), worldRect.getMaxY()});
    Vec2 bottomRight = _toPixels({worldRect.getMaxX(), worldRect.getMinY()});
    const PixelRect& outer =
        _clips.empty() ? PixelRect{0, 0, _frameWidth, _frameHeight} : _clips.back();
    // Cuts the rectangle to the enclosing clip, edge by edge. Within an outer span of 0 to 100, a
    // span of 80 to 140 keeps 80 to 100, width 20. One of 120 to 140 would get 100 - 120 = -20,
    // which is held at zero.
    int x0 = std::max(static_cast<int>(std::lround(topLeft.x)), outer.x);
    int y0 = std::max(static_cast<int>(std::lround(topLeft.y)), outer.y);
    int x1 = std::min(static_cast<int>(std::lround(bottomRight.x)), outer.x + outer.w);
    int y1 = std::min(static_cast<int>(std::lround(bottomRight.y)), outer.y + outer.h);
    _clips.push_back(PixelRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
    _applyClip();
}

void SdlRenderer::_popClipOnDevice() {
    // The last remaining entry is the viewport from _beginOnDevice, which no push put there.
    if (_clips.size() <= 1) {
        log("renderer: popClip without a matching pushClip");
        return;
    }
    _clips.pop_back();
    _applyClip();
}

// SDL holds one clip rectangle and no stack, so the innermost entry is set again after each
// change. _clips must not be empty.
void SdlRenderer::_applyClip() {
    const PixelRect& clip = _clips.back();
    if (clip.w <= 0 || clip.h <= 0) {
        // SDL reads an empty rectangle as "no clipping"; a one-pixel rectangle off the frame
        // shows nothing instead.
        SDL_Rect nothing{-2, -2, 1, 1};
        SDL_RenderSetClipRect(_device->renderer, &nothing);
        return;
    }
    SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(_device->renderer, &rect);
}

// A frame that is presented goes to the device as it is drawn. One that is only ever read back
// (offscreen, software) is kept as the list of its drawing calls and handed to the device when
// its pixels are asked for: the driver never queues or rasterises the frames nobody looks at.
void SdlRenderer::beginFrame() {
    if (_presents) {
        _beginOnDevice();
        return;
    }
    // Clearing the list also lets go of the textures that the previous frame's calls held.
    _lastFrame.clear();
    _lastFrameOnDevice = false;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    if (_presents) {
        _drawOnDevice(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    // The replay comes after this call has returned, so the caller's arrays are copied and the Ptr
    // keeps the texture alive, even if the cache drops it meanwhile.
    _lastFrame.push_back({RecordedCall::DRAW, Ptr<Texture>(const_cast<Texture*>(texture)),
                          std::vector<Vertex>(vertices, vertices + vertexCount),
                          std::vector<uint16_t>(indices, indices + indexCount), blend, Rect()});
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    if (_presents)
        _pushClipOnDevice(worldRect);
    else
        _lastFrame.push_back(
            {RecordedCall::PUSH_CLIP, nullptr, {}, {}, BlendMode::NORMAL, worldRect});
}

// When calls are recorded, a pop without its push is noticed and logged only during the replay.
void SdlRenderer::popClip() {
    if (_presents)
        _popClipOnDevice();
    else
        _lastFrame.push_back({RecordedCall::POP_CLIP, nullptr, {}, {}, BlendMode::NORMAL, Rect()});
}

// SDL hands its queued commands to the GPU at a change of target, a read or a present, and
// uploads their vertex data with them; a queue of state changes alone (a clear, a viewport, a
// clip) uploads zero bytes, which WebGL 2 reads as "up to the end of the memory" and refuses with
// a buffer-overflow warning. Where a queue may hold no drawing, it gets one triangle that covers
// no pixel.
void SdlRenderer::_feedTheCommandQueue() {
    static const SDL_Vertex kNoArea[3] = {};
    SDL_RenderGeometry(_device->renderer, nullptr, kNoArea, 3, nullptr, 0);
}

void SdlRenderer::endFrame() {
    if (!_presents)
        return;
    SDL_Renderer* renderer = _device->renderer;
    if (_frame) {
        _feedTheCommandQueue();  // a frame that drew nothing
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetTextureBlendMode(_frame, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, _frame, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
}

// Returns at once for a list already replayed, so reading one frame twice draws it once. Recorded
// calls carry world coordinates and are mapped with the viewport that is set now.
void SdlRenderer::_putLastFrameOnDevice() {
    if (_presents || _lastFrameOnDevice)
        return;
    _beginOnDevice();
    for (const RecordedCall& call : _lastFrame) {
        switch (call.kind) {
            case RecordedCall::DRAW:
                _drawOnDevice(call.texture.get(), call.vertices.data(),
                              static_cast<int>(call.vertices.size()), call.indices.data(),
                              static_cast<int>(call.indices.size()), call.blend);
                break;
            case RecordedCall::PUSH_CLIP:
                _pushClipOnDevice(call.clip);
                break;
            case RecordedCall::POP_CLIP:
                _popClipOnDevice();
                break;
        }
    }
    _lastFrameOnDevice = true;
}

bool SdlRenderer::readPixels(Image& out) {
    if (!_frame)
        return false;
    _putLastFrameOnDevice();
    SDL_Renderer* renderer = _device->renderer;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (previous != _frame) {
        SDL_SetRenderTarget(renderer, _frame);
        _feedTheCommandQueue();  // the read would hand over the change of target alone
    }
    out.width = _frameWidth, out.height = _frameHeight;
    out.rgba.assign(static_cast<size_t>(_frameWidth) * _frameHeight * 4, 0);
    bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                     _frameWidth * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!read) {
        log("renderer: cannot read the frame back (%s)", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
