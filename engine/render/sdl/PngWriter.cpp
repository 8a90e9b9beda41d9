/*
 * Saves an image as PNG by giving saveImageAsSurface a callback that has SDL2_image write the
 * surface.
 */
#include "engine/render/sdl/PngWriter.h"

#include <SDL_image.h>

#include "engine/render/sdl/SurfaceImage.h"

namespace engine {

bool PngWriter::write(const Image& image, const std::string& path) {
    return saveImageAsSurface(image, path, "PNG", [&path](SDL_Surface* surface) {
        return IMG_SavePNG(surface, path.c_str());
    });
}

}  // namespace engine
