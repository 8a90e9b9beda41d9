#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The pixel size a PNG, JPEG or WebP file declares, read from its header without decoding it,
// so that a small file that claims an enormous picture is refused before memory is spent on it.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// False when the bytes are none of the three formats or the header is cut short.
bool readPictureSize(const std::vector<uint8_t>& bytes, PictureSize& size);

// The largest picture the engine decodes: 8192 pixels a side and 32 Mi pixels in all (a texture
// of 128 MiB). The art stays far below it.
bool isPictureSizeAccepted(const PictureSize& size);

}  // namespace engine
