#include "engine/render/sdl/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

bool PngWriter::write(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("PNG %s: the picture is empty or its pixel count is wrong", path.c_str());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("PNG %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!written)
        log("PNG %s: cannot write it (%s)", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return written;
}

}  // namespace engine
