#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Decoders that write straight into the picture's pixels: a large picture is held once while it
// decodes, where SDL2_image would make a surface first and the copy into RGBA a second.

// False, with `error` set and `out` empty, for bytes that do not decode as a still picture, or
// whose picture is larger than the engine decodes (checked before any pixel is allocated).
bool decodeWebP(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool decodeJpeg(const std::vector<uint8_t>& bytes, Image& out, std::string& error);

}  // namespace engine
