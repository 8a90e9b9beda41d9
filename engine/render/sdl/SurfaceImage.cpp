/*
 * Moves pictures between SDL surfaces and Image, whose pixels are R, G, B, A bytes in rows of
 * width * 4 with no padding. Reading converts a surface of another format into the image's own
 * buffer; saving wraps that buffer in a surface without copying it.
 */
#include "engine/render/sdl/SurfaceImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool copySurfaceToImage(SDL_Surface* surface, Image& out) {
    out.width = surface->w;
    out.height = surface->h;
    // The cast comes first so the product is computed in size_t: 30000 x 30000 x 4 is 3.6 billion,
    // too much for an int. After a failed conversion the image keeps this size, so its pixels mean
    // nothing when the result is false.
    out.rgba.resize(static_cast<size_t>(surface->w) * surface->h * 4);
    const int pitch = surface->w * 4;
    // Straight into the picture's pixels: a converted surface in between would hold one more
    // copy of a picture that may be tens of megabytes. Pixels with a palette need the surface
    // conversion, which SDL_ConvertPixels does not do.
    if (!surface->format->palette) {
        SDL_LockSurface(surface);
        const int converted =
            SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                              surface->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), pitch);
        SDL_UnlockSurface(surface);
        return converted == 0;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return false;
    SDL_LockSurface(rgba);
    // Row by row, because SDL may pad its rows: rgba->pitch can be larger than the packed pitch.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            out.rgba.data() + static_cast<size_t>(y) * pitch,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            pitch);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool saveImageAsSurface(const Image& image, const std::string& path, const char* format,
                        const std::function<int(SDL_Surface*)>& save) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("%s %s: the picture is empty or its pixel count is wrong", format, path.c_str());
        return false;
    }
    // The surface borrows the image's pixels, and freeing it leaves them alone. So save must
    // neither change them nor keep the surface after it returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("%s %s: %s", format, path.c_str(), SDL_GetError());
        return false;
    }
    const bool written = save(surface) == 0;
    if (!written)
        log("%s %s: cannot write it (%s)", format, path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return written;
}

}  // namespace engine
