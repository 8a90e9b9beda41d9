// Any bytes as a picture file that arrived from outside (a promoted game's picture, an icon),
// through the desktop's decoder: WebP and JPEG decoded straight into the pixels, and the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::SdlImageDecoder decoder;
    const std::vector<uint8_t> bytes(data, data + size);
    engine::Image image;
    std::string error;
    const bool decoded = decoder.decode(bytes, image, error);
    // A decoded picture has its pixels and nothing else; a refused one holds none, and says why.
    const size_t expected = decoded ? static_cast<size_t>(image.width) * image.height * 4 : 0;
    if ((decoded && (image.width <= 0 || image.height <= 0)) || image.rgba.size() != expected ||
        (!decoded && error.empty()))
        __builtin_trap();
    return 0;
}
