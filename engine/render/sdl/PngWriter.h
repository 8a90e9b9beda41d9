#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Writes RGBA pixels as a PNG file (screenshots). Any thread.
class PngWriter {
public:
    // False, with a log line naming the path, when the file cannot be written.
    static bool write(const Image& image, const std::string& path);
};

}  // namespace engine
