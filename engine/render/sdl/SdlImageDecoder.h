#pragma once

#include "engine/render/ImageDecoder.h"

namespace engine {

// Picture decoding: WebP and JPEG straight into the picture's pixels (InPlaceDecoders), PNG
// through SDL2_image. Bytes of any other format are refused.
class SdlImageDecoder : public ImageDecoder {
public:
    SdlImageDecoder();  // initialises SDL2_image's format loaders once per process
    bool decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) override;
    void endThread() override;  // SDL keeps error text per thread
};

}  // namespace engine
