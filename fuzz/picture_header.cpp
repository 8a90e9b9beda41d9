// Any bytes as a picture file: the header reader that sizes PNG, JPEG and WebP files before they
// are decoded.
#include "engine/render/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    engine::PictureSize picture;
    if (engine::readPictureSize(bytes, picture) && engine::isPictureSizeAccepted(picture) &&
        (picture.width <= 0 || picture.height <= 0))
        __builtin_trap();  // an accepted picture has pixels
    return 0;
}
