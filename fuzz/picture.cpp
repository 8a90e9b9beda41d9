// Any bytes as a picture file that arrived from outside (a promoted game's picture, an icon),
// through the desktop's decoder: WebP and JPEG decoded straight into the pixels, and the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlImageDecoder.h"

namespace {

engine::SdlImageDecoder& _decoder() {
    static engine::SdlImageDecoder decoder;
    // SDL keeps a thread's error text in storage made at its first error and kept for the
    // thread's life: made here, before any input, it is not taken for a leak of one.
    static const bool primed = [] {
        engine::Image image;
        std::string error;
        return !decoder.decode({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}, image, error);
    }();
    (void)primed;
    return decoder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SdlImageDecoder& decoder = _decoder();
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
