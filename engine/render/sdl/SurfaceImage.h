#pragma once

#include <functional>
#include <string>

#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

// Copies any SDL surface into straight-alpha RGBA pixels. False when SDL cannot convert it.
bool copySurfaceToImage(SDL_Surface* surface, Image& out);

// Lends `image`'s pixels to `save` as an SDL surface (the picture writers' common step); `save`
// answers 0 on success, as SDL2_image's savers do. False, with a log line naming `format` and
// the path, when the picture is empty, its pixel count is wrong, or the save fails.
bool saveImageAsSurface(const Image& image, const std::string& path, const char* format,
                        const std::function<int(SDL_Surface*)>& save);

}  // namespace engine
