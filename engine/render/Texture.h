#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// Decoded pixels: RGBA, 8 bits a channel, straight (non-premultiplied) alpha, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// A picture that a renderer can draw. Made by Renderer::createTexture on the main thread.
class Texture : public Ref {
public:
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    int64_t getBytes() const { return int64_t{_pixelsWide} * _pixelsHigh * 4; }

    // What every texture alive holds together, whoever holds it (caches, labels, tests).
    static int64_t getLiveBytes() { return _liveBytes.load(std::memory_order_relaxed); }

    ~Texture() override { _liveBytes -= getBytes(); }

protected:
    Texture(int pixelsWide, int pixelsHigh) : _pixelsWide(pixelsWide), _pixelsHigh(pixelsHigh) {
        _liveBytes += getBytes();
    }

private:
    int _pixelsWide;
    int _pixelsHigh;
    static inline std::atomic<int64_t> _liveBytes{0};
};

}  // namespace engine
