/*
 * Stores pictures as straight-alpha bytes and does the pixel work on them: blending, resampling,
 * cropping, blurring and colour changes. Drawing from another picture ends in blend(), which clips
 * to the destination and mixes in floats before rounding back to bytes. Wherever neighbouring
 * pixels are averaged, colours are first multiplied by their alpha and divided by the summed alpha
 * afterwards, so the hidden colour of transparent pixels doesn't leak into visible edges. Some
 * operations change the picture in place, while turned(), resized(), cropped() and trimmed()
 * return a new one and leave the source alone.
 */
#include "tools/assetgen/Image.h"

#include <cmath>

namespace assetgen {
namespace {

// Rounds half up, as lround does for these non-negative values, without its library call: the
// generator converts every pixel it paints.
std::uint8_t _toByte(float v) {
    // The clamp has to come before the cast: callers such as boostAlpha() can pass values above 1,
    // and converting an out-of-range float to a byte is undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Premultiplied sample of src at (sx, sy) in pixel coordinates (pixel centres at +0.5).
void _samplePremultiplied(const Image& src, double sx, double sy, float out[4]) {
    double fx = sx - 0.5, fy = sy - 0.5;
    // floor, not a plain cast, because a cast rounds towards zero: just outside the left edge fx =
    // -0.25 must give x0 = -1 with tx = 0.75. Inside, sx = 2.75 gives fx = 2.25, so pixel 2 weighs
    // 0.75 and pixel 3 weighs 0.25.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = static_cast<float>(fx - x0), ty = static_cast<float>(fy - y0);
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int x = x0 + i, y = y0 + j;
            // Neighbours outside the picture add neither colour nor alpha, so samples fade to
            // transparent across the border instead of repeating the edge pixel.
            if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) {
                continue;
            }
            float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const std::uint8_t* p = src.data() + (static_cast<size_t>(y) * src.width() + x) * 4;
            float a = p[3] / 255.0f * w;
            out[0] += p[0] / 255.0f * a;
            out[1] += p[1] / 255.0f * a;
            out[2] += p[2] / 255.0f * a;
            out[3] += a;
        }
    }
}

}  // namespace

// The width is widened to size_t before multiplying, so the byte count isn't computed in int. The
// fill is converted to bytes once, then copied to the pixels.
Image::Image(int width, int height, Color fill)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height * 4) {
    std::uint8_t px[4] = {_toByte(fill.r), _toByte(fill.g), _toByte(fill.b), _toByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            _pixels[i + c] = px[c];
        }
    }
}

Color Image::get(int x, int y) const {
    const std::uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// x and y must lie inside the picture; unlike blend(), there is no bounds check here. The old
// pixel is replaced, alpha included.
void Image::set(int x, int y, const Color& c) {
    std::uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = _toByte(c.r);
    p[1] = _toByte(c.g);
    p[2] = _toByte(c.b);
    p[3] = _toByte(c.a);
}

void Image::blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    float sa = c.a * coverage;
    if (sa <= 0) {
        return;
    }
    // Half-covering white over opaque black: sa = 0.5, da = 1, so oa = 1 and k = 0.5, and each
    // colour channel becomes 0.5, stored as 128. Dividing by oa turns the weighted sum back into
    // straight alpha; over a fully transparent pixel k is 0 and the result is just c's colour.
    std::uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) {
        return;
    }
    float k = da * (1 - sa);
    p[0] = _toByte((c.r * sa + p[0] / 255.0f * k) / oa);
    p[1] = _toByte((c.g * sa + p[1] / 255.0f * k) / oa);
    p[2] = _toByte((c.b * sa + p[2] / 255.0f * k) / oa);
    p[3] = _toByte(oa);
}

void Image::cutBehind(const Image& front, int x, int y) {
    for (int fy = std::max(0, -y); fy < front.height() && fy + y < _height; ++fy) {
        for (int fx = std::max(0, -x); fx < front.width() && fx + x < _width; ++fx) {
            const std::uint8_t cover =
                front._pixels[(static_cast<size_t>(fy) * front._width + fx) * 4 + 3];
            std::uint8_t& alpha = _pixels[(static_cast<size_t>(fy + y) * _width + fx + x) * 4 + 3];
            // Integer scaling rounded to nearest by the added 127: alpha 200 under cover 128 gives
            // (200 * 127 + 127) / 255 = 100. Cover 0 keeps alpha exactly and cover 255 makes it 0.
            // Colour bytes stay as they are.
            alpha = static_cast<std::uint8_t>((alpha * (255 - cover) + 127) / 255);
        }
    }
}

void Image::composite(const Image& src, int x, int y, float opacity) {
    // Starting at -y and -x when the offset is negative skips the source rows and columns that
    // fall off the top and left.
    for (int j = std::max(0, -y); j < src.height() && y + j < _height; ++j) {
        for (int i = std::max(0, -x); i < src.width() && x + i < _width; ++i) {
            if (src._pixels[(static_cast<size_t>(j) * src._width + i) * 4 + 3] != 0) {
                blend(x + i, y + j, src.get(i, j), opacity);
            }
        }
    }
}

void Image::drawMapped(const Image& src, double originX, double originY, double dxX, double dxY,
                       double dyX, double dyY, float opacity) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            // The 0.5 maps the centre of the destination pixel, matching the sampler's convention
            // that pixel centres lie at +0.5.
            double sx = originX + (x + 0.5) * dxX + (y + 0.5) * dyX;
            double sy = originY + (x + 0.5) * dxY + (y + 0.5) * dyY;
            // Bilinear samples reach half a pixel past the source, so a margin of 1 drops only
            // positions that would sample as transparent.
            if (sx < -1 || sy < -1 || sx > src.width() + 1 || sy > src.height() + 1) {
                continue;
            }
            float s[4];
            _samplePremultiplied(src, sx, sy, s);
            if (s[3] <= 0) {
                continue;
            }
            blend(x, y, {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]}, opacity);
        }
    }
}

Image Image::turned(double angle) const {
    const double cs = std::cos(angle), sn = std::sin(angle);
    // The bounding box of the turned rectangle, plus 2 pixels of room for its softened edges;
    // trimmed(0) below removes what stays empty.
    const int w = static_cast<int>(std::ceil(std::abs(cs) * _width + std::abs(sn) * _height)) + 2,
              h = static_cast<int>(std::ceil(std::abs(sn) * _width + std::abs(cs) * _height)) + 2;
    Image out(w, h);
    // Destination pixel -> source: turned back about the two centres.
    out.drawMapped(*this, _width / 2.0 - cs * w / 2.0 - sn * h / 2.0,
                   _height / 2.0 + sn * w / 2.0 - cs * h / 2.0, cs, -sn, sn, cs);
    return out.trimmed(0);
}

Image Image::resized(int width, int height) const {
    Image out(width, height);
    double sx = static_cast<double>(_width) / width, sy = static_cast<double>(_height) / height;
    for (int y = 0; y < height; ++y) {
        double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            double x0 = x * sx, x1 = (x + 1) * sx;
            double acc[4] = {0, 0, 0, 0}, total = 0;
            // When just one axis shrinks, the area averaging below handles both.
            if (sx <= 1 && sy <= 1) {
                // Enlarging: bilinear.
                float s[4];
                _samplePremultiplied(*this, (x + 0.5) * sx, (y + 0.5) * sy, s);
                if (s[3] > 0) {
                    out.set(x, y, {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]});
                }
                continue;
            }
            // Averages the source pixels under the destination pixel, weighted by overlap.
            // Shrinking width 3 to 2 gives sx = 1.5: output 0 takes all of column 0 and half of
            // column 1, output 1 the other half of column 1 and all of column 2. The min with the
            // source size stops rounding in y1 or x1 from reading past the end.
            for (int j = static_cast<int>(y0); j < std::min<double>(y1, _height); ++j) {
                double wy = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
                for (int i = static_cast<int>(x0); i < std::min<double>(x1, _width); ++i) {
                    double w = wy * (std::min<double>(i + 1, x1) - std::max<double>(i, x0));
                    const std::uint8_t* p = &_pixels[(static_cast<size_t>(j) * _width + i) * 4];
                    double a = p[3] / 255.0 * w;
                    acc[0] += p[0] / 255.0 * a;
                    acc[1] += p[1] / 255.0 * a;
                    acc[2] += p[2] / 255.0 * a;
                    acc[3] += a;
                    total += w;
                }
            }
            if (acc[3] > 0 && total > 0) {
                // Colour is divided by the summed alpha, but alpha by the covered area, so
                // transparent source pixels thin the result without darkening it.
                out.set(x, y,
                        {static_cast<float>(acc[0] / acc[3]), static_cast<float>(acc[1] / acc[3]),
                         static_cast<float>(acc[2] / acc[3]), static_cast<float>(acc[3] / total)});
            }
        }
    }
    return out;
}

Image Image::cropped(int x, int y, int width, int height) const {
    Image out(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Parts of the rectangle outside the source stay transparent, so a negative x or y
            // adds an empty margin.
            if (x + i >= 0 && y + j >= 0 && x + i < _width && y + j < _height) {
                out.set(i, j, get(x + i, y + j));
            }
        }
    }
    return out;
}

Image Image::trimmed(float minAlpha) const {
    // The box starts inside out, so x1 is still -1 if no pixel passes the test.
    int x0 = _width, y0 = _height, x1 = -1, y1 = -1;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (get(x, y).a > minAlpha) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    return cropped(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void Image::blur(int radius) {
    if (radius <= 0 || empty()) {
        return;
    }
    std::vector<float> buf(static_cast<size_t>(_width) * _height * 4);
    for (size_t i = 0; i < buf.size(); i += 4) {
        float a = _pixels[i + 3] / 255.0f;
        buf[i] = _pixels[i] / 255.0f * a;
        buf[i + 1] = _pixels[i + 1] / 255.0f * a;
        buf[i + 2] = _pixels[i + 2] / 255.0f * a;
        buf[i + 3] = a;
    }
    std::vector<float> line;
    // Blurs `count` lines of `length` pixels; `stride` is the distance in floats between lines and
    // `step` between pixels along one. The line is copied first because the results overwrite buf
    // while the window still needs the old values.
    auto pass = [&](int count, int length, size_t stride, size_t step) {
        line.resize(static_cast<size_t>(length) * 4);
        for (int n = 0; n < count; ++n) {
            size_t base = n * stride;
            for (int i = 0; i < length; ++i) {
                for (int c = 0; c < 4; ++c) {
                    line[i * 4 + c] = buf[base + i * step + c];
                }
            }
            float sum[4] = {0, 0, 0, 0};
            float norm = 1.0f / (2 * radius + 1);
            // A running sum over 2 * radius + 1 pixels, so the cost doesn't grow with the radius.
            // It starts at -radius to fill the window before the first output: with radius 2,
            // pixels 0 to 2 are in the sum at i = 0, and pixel 0 leaves at i = 3. Beyond the ends
            // counts as transparent, as norm stays fixed.
            for (int i = -radius; i < length; ++i) {
                int enter = i + radius, leave = i - radius - 1;
                if (enter < length) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += line[enter * 4 + c];
                    }
                }
                if (leave >= 0) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] -= line[leave * 4 + c];
                    }
                }
                if (i >= 0) {
                    for (int c = 0; c < 4; ++c) {
                        // Repeated adding and subtracting can leave a tiny negative remainder,
                        // which max removes.
                        buf[base + i * step + c] = std::max(0.0f, sum[c] * norm);
                    }
                }
            }
        }
    };
    // Three box passes in both directions come close to a Gaussian, and spread a pixel up to 3 *
    // radius along each axis.
    for (int k = 0; k < 3; ++k) {
        pass(_height, _width, static_cast<size_t>(_width) * 4, 4);
        pass(_width, _height, 4, static_cast<size_t>(_width) * 4);
    }
    for (size_t i = 0; i < buf.size(); i += 4) {
        float a = buf[i + 3];
        // Near-zero alpha would make the division meaningless, so the old colour bytes stay under
        // an alpha that rounds to 0.
        if (a > 1e-6f) {
            _pixels[i] = _toByte(buf[i] / a);
            _pixels[i + 1] = _toByte(buf[i + 1] / a);
            _pixels[i + 2] = _toByte(buf[i + 2] / a);
        }
        _pixels[i + 3] = _toByte(a);
    }
}

// c's own alpha is ignored. Black turns the picture into a silhouette that keeps its soft edges.
void Image::tint(const Color& c) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = _toByte(_pixels[i] / 255.0f * c.r);
        _pixels[i + 1] = _toByte(_pixels[i + 1] / 255.0f * c.g);
        _pixels[i + 2] = _toByte(_pixels[i + 2] / 255.0f * c.b);
    }
}

// With gain 2, alpha 100 becomes 200 while 200 saturates at 255; fully transparent pixels stay so
// at any finite gain.
void Image::boostAlpha(float gain) {
    for (size_t i = 3; i < _pixels.size(); i += 4) {
        _pixels[i] = _toByte(_pixels[i] / 255.0f * gain);
    }
}

}  // namespace assetgen
