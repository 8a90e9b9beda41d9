/*
 * Chooses a drawing backend by trying each requested kind in turn until one yields a renderer, and
 * logs those that fail. It also installs the process-wide picture decoder and text rasterizer,
 * which is independent of that choice.
 */
#include "engine/render/sdl/RendererBackends.h"

#include <SDL.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlTextRasterizer.h"

namespace engine {

const char* RendererBackends::name(Kind kind) {
    switch (kind) {
        case Kind::WINDOW:
            return "window";
        case Kind::OFFSCREEN:
            return "offscreen";
        case Kind::SOFTWARE:
            return "software";
        case Kind::NONE:
            return "null";
    }
    return "?";
}

RendererBackends::Choice RendererBackends::create(const std::vector<Kind>& order, int width,
                                                  int height, SDL_Window* window) {
    for (Kind kind : order) {
        std::unique_ptr<Renderer> renderer;
        switch (kind) {
            case Kind::WINDOW:
                // Without a window the renderer stays null, so this kind counts as unavailable and
                // the loop moves on.
                if (window)
                    renderer = SdlRenderer::createForWindow(window);
                break;
            case Kind::OFFSCREEN:
                renderer = SdlRenderer::createOffscreen(width, height);
                break;
            case Kind::SOFTWARE:
                renderer = SdlRenderer::createSoftware(width, height);
                break;
            case Kind::NONE:
                renderer = std::make_unique<NullRenderer>();
                break;
        }
        if (renderer)
            return Choice{std::move(renderer), kind};
        log("renderer: the %s backend is not available, trying the next", name(kind));
    }
    // Nothing started, or the order was empty. The kind then reads NONE, just as for a working
    // null renderer, so only the renderer pointer tells the two apart.
    return {};
}

RendererBackends::Choice RendererBackends::createHeadless(int width, int height) {
    // The null renderer is not in this list, so the result holds no renderer when both kinds fail.
    return create({Kind::OFFSCREEN, Kind::SOFTWARE}, width, height);
}

void RendererBackends::installPictureAndTextServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        ImageDecoder::install(std::make_unique<SdlImageDecoder>());
        TextRasterizer::install(std::make_unique<SdlTextRasterizer>());
    });
}

}  // namespace engine
