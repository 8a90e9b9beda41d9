#pragma once

#include <cstdint>
#include <vector>

#include "tools/leveldesign/Color.h"

namespace assetgen {

// An RGBA picture with straight alpha, 8 bits per channel, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0});

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }
    const std::uint8_t* data() const { return _pixels.data(); }
    std::uint8_t* data() { return _pixels.data(); }

    Color get(int x, int y) const;
    void set(int x, int y, const Color& c);
    // Source-over blend of c, weighted by coverage 0..1.
    void blend(int x, int y, const Color& c, float coverage);

    // Draws src with its top-left corner at (x, y) in pixels, source-over, scaled by opacity.
    void composite(const Image& src, int x, int y, float opacity = 1.0f);
    // Draws src through an affine map from destination pixels to source pixels (bilinear).
    // The map is given as the source position of the destination pixel (0, 0) plus the
    // source steps for one destination pixel right (dxX, dxY) and down (dyX, dyY).
    void drawMapped(const Image& src, double originX, double originY, double dxX, double dxY,
                    double dyX, double dyY, float opacity = 1.0f);

    // A copy turned by `angle` radians (clockwise on the screen, y down) about its centre, cut
    // to the box of its pixels that show.
    Image turned(double angle) const;
    // A copy resized to exactly width x height with area averaging (good for shrinking).
    Image resized(int width, int height) const;
    Image cropped(int x, int y, int width, int height) const;
    // A copy cut to the smallest rectangle holding every pixel whose alpha is above minAlpha;
    // empty when there is none.
    Image trimmed(float minAlpha) const;
    // Box blur of all channels (premultiplied inside), three passes of the given radius in pixels.
    void blur(int radius);
    // Multiplies every pixel's colour channels by c (alpha kept), e.g. to make a shadow.
    void tint(const Color& c);
    // Hides this picture behind `front`, whose top-left corner lies at (x, y) of it: every
    // pixel's alpha is scaled by what the front picture leaves uncovered there.
    void cutBehind(const Image& front, int x, int y);
    // Makes the alpha channel = min(1, alpha * gain).
    void boostAlpha(float gain);

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace assetgen
