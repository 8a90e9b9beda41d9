/*
 * Saves an image as JPEG by giving saveImageAsSurface a callback that encodes the surface at the
 * asked quality.
 */
#include "engine/render/sdl/JpegWriter.h"

#include <SDL_image.h>

#include "engine/render/sdl/SurfaceImage.h"

namespace engine {

bool JpegWriter::write(const Image& image, const std::string& path, int quality) {
    return saveImageAsSurface(image, path, "JPEG", [&path, quality](SDL_Surface* surface) {
        return IMG_SaveJPG(surface, path.c_str(), quality);
    });
}

}  // namespace engine
