#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Writes RGBA pixels as a JPEG file (alpha is dropped). Any thread.
class JpegWriter {
public:
    // `quality` from 0 to 100. False, with a log line naming the path, when the file cannot be
    // written.
    static bool write(const Image& image, const std::string& path, int quality);
};

}  // namespace engine
