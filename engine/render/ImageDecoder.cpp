/*
 * Holds the process-wide decoder in a function-local static; installing another destroys the
 * previous one, and with it whatever get returned before.
 */
#include "engine/render/ImageDecoder.h"

namespace engine {

namespace {
std::unique_ptr<ImageDecoder>& _installed() {
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}
}  // namespace

ImageDecoder* ImageDecoder::get() {
    return _installed().get();
}

void ImageDecoder::install(std::unique_ptr<ImageDecoder> decoder) {
    _installed() = std::move(decoder);
}

}  // namespace engine
