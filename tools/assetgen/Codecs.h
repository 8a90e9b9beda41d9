#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

namespace assetgen {

// Writers for the picture formats the game reads. Each creates missing folders and reports
// failure on stderr with the file name; false when the file could not be written.
bool writePng(const Image& image, const std::string& path);
bool writeJpeg(const Image& image, const std::string& path, int quality = 88);
// Lossy WebP with alpha.
bool writeWebp(const Image& image, const std::string& path, float quality = 90);
// The same encoding in memory; empty on failure.
std::vector<std::uint8_t> encodeWebp(const Image& image, float quality = 90);
bool writeText(const std::string& text, const std::string& path);
bool writeBytes(const void* data, size_t size, const std::string& path);

}  // namespace assetgen
