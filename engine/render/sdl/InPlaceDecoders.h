#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Decoders that write straight into the picture's pixels: a large picture is held once while it
// decodes, where SDL2_image would make a surface first and the copy into RGBA a second. False,
// with `out` left empty, for bytes that are not a still picture of the format or do not decode;
// the caller then goes the general way, which also names the fault.
bool decodeWebPInPlace(const std::vector<uint8_t>& bytes, Image& out);
bool decodeJpegInPlace(const std::vector<uint8_t>& bytes, Image& out);

}  // namespace engine
