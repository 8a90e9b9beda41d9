#pragma once

#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

// Copies any SDL surface into straight-alpha RGBA pixels. False when SDL cannot convert it.
bool copySurfaceToImage(SDL_Surface* surface, Image& out);

}  // namespace engine
