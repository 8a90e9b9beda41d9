#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The pixel size a PNG, JPEG or WebP file declares, read from its header without decoding it,
// so that a small file that claims an enormous picture is refused before memory is spent on it.
struct PictureSize {
    int width = 0;
    int height = 0;
};

enum class PictureFormat { UNKNOWN, PNG, JPEG, WEBP };

// The format the bytes begin as, from its signature alone.
PictureFormat pictureFormatOf(const std::vector<uint8_t>& bytes);

// False when the bytes are none of the three formats or the header is cut short.
bool readPictureSize(const std::vector<uint8_t>& bytes, PictureSize& size);

// The largest picture the engine decodes: 8192 pixels a side and 32 Mi pixels in all (a texture
// of 128 MiB). The art stays far below it.
bool isPictureSizeAccepted(const PictureSize& size);
// The same, with the reason set in `error` for a picture refused.
bool isPictureSizeAccepted(const PictureSize& size, std::string& error);

}  // namespace engine
