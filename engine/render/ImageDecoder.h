#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Turns encoded picture bytes (WebP, PNG, JPEG) into straight-alpha RGBA pixels. The engine core
// has no decoder of its own: the platform installs one at start-up (sdl/SdlImageDecoder).
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // Thread-safe: texture loading calls it from worker threads. False, with `error` set, when
    // the bytes are not a picture it can read.
    virtual bool decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) = 0;
    // A worker thread that has decoded calls this before it ends, to free what it kept.
    virtual void endThread() {}

    // The process-wide decoder; null until one is installed. Install before loading starts.
    static ImageDecoder* get();
    static void install(std::unique_ptr<ImageDecoder> decoder);
};

}  // namespace engine
