/*
 * Recognises a picture's format from its first bytes and takes the declared width and height out
 * of the header. readPictureSize tries the PNG, JPEG and WebP readers in turn, and each leaves the
 * result untouched when it fails. Reading a size does not judge it: zero or huge values come
 * through, and isPictureSizeAccepted applies the limits as a separate step.
 */
#include "engine/render/PictureHeader.h"

#include <webp/decode.h>

#include <cstring>

namespace engine {

namespace {

constexpr int kMaxSide = 8192;
// This is 33,554,432 pixels: 8192 x 4096 just passes, while 8192 x 8192 is refused although both
// sides are within kMaxSide.
constexpr int64_t kMaxPixels = int64_t{32} << 20;

uint32_t _bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t _bigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool _pngSize(const std::vector<uint8_t>& b, PictureSize& size) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || pictureFormatOf(b) != PictureFormat::PNG ||
        std::memcmp(&b[12], "IHDR", 4) != 0)
        return false;
    const uint32_t w = _bigEndian32(&b[16]), h = _bigEndian32(&b[20]);
    // A larger value would not fit the int fields of PictureSize.
    if (w > INT32_MAX || h > INT32_MAX)
        return false;
    size = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Walks the JPEG markers to the first start-of-frame, which holds the picture's size.
bool _jpegSize(const std::vector<uint8_t>& b, PictureSize& size) {
    if (b.size() < 4 || pictureFormatOf(b) != PictureFormat::JPEG)
        return false;
    // Starts behind the two-byte start-of-image marker that pictureFormatOf has matched.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return false;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone) {
            at += 2;
            continue;
        }
        const size_t length = _bigEndian16(&b[at + 2]);
        // C4, C8 and CC lie inside the range but carry no frame header: they are Huffman tables, a
        // reserved code and arithmetic-coding conditions.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 9 > b.size())
                return false;
            // Height comes before width: two marker bytes, two of length and one of sample
            // precision put it at offset 5.
            size = {_bigEndian16(&b[at + 7]), _bigEndian16(&b[at + 5])};
            return true;
        }
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker, so a segment of length 16 at
        // offset 2 leads to offset 20. A length under 2 cannot even cover itself and ends the walk
        // above.
        at += 2 + length;
    }
    return false;
}

bool _webpSize(const std::vector<uint8_t>& b, PictureSize& size) {
    int w = 0, h = 0;
    if (!WebPGetInfo(b.data(), b.size(), &w, &h))
        return false;
    size = {w, h};
    return true;
}

}  // namespace

PictureFormat pictureFormatOf(const std::vector<uint8_t>& b) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0)
        return PictureFormat::PNG;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8)  // start of image
        return PictureFormat::JPEG;
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
        std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return PictureFormat::WEBP;
    return PictureFormat::UNKNOWN;
}

bool readPictureSize(const std::vector<uint8_t>& bytes, PictureSize& size) {
    return _pngSize(bytes, size) || _jpegSize(bytes, size) || _webpSize(bytes, size);
}

bool isPictureSizeAccepted(const PictureSize& size) {
    return size.width > 0 && size.height > 0 && size.width <= kMaxSide && size.height <= kMaxSide &&
           int64_t{size.width} * size.height <= kMaxPixels;
}

bool isPictureSizeAccepted(const PictureSize& size, std::string& error) {
    if (isPictureSizeAccepted(size))
        return true;
    error = "picture of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
            " pixels is larger than the engine decodes";
    return false;
}

}  // namespace engine
