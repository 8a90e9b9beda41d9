#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

// The table of drawing backends, tried in the order asked for at start-up.
class RendererBackends {
public:
    enum class Kind {
        WINDOW,     // SDL's renderer in the view's window (hardware, else software)
        OFFSCREEN,  // SDL's "offscreen" video driver: OpenGL through EGL, no display needed
        SOFTWARE,   // SDL's software renderer into memory: works everywhere
        NONE,       // the null renderer: draws nothing, fastest for logic tests
    };

    struct Choice {
        std::unique_ptr<Renderer> renderer;
        Kind kind = Kind::NONE;
    };

    // The first backend of `order` that starts. WINDOW needs `window`; OFFSCREEN starts SDL's
    // video with the offscreen driver when no video driver runs yet. The frame is width x height.
    static Choice create(const std::vector<Kind>& order, int width, int height,
                         SDL_Window* window = nullptr);

    // Headless screenshots: offscreen, then software.
    static Choice createHeadless(int width, int height);

    // The platform's picture decoder and text rasterizer (SDL2_image, SDL2_ttf, fontconfig).
    // Safe to call more than once; the first call installs them.
    static void installPictureAndTextServices();

    static const char* name(Kind kind);
};

}  // namespace engine
