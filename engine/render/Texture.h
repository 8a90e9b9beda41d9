#pragma once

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

protected:
    Texture(int pixelsWide, int pixelsHigh) : _pixelsWide(pixelsWide), _pixelsHigh(pixelsHigh) {}

private:
    int _pixelsWide;
    int _pixelsHigh;
};

}  // namespace engine
