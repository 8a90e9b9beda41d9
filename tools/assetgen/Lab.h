#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace assetgen {

// A colour in CIELAB (D65), where a distance of about 2 is just noticeable and 10 is plain.
struct Lab {
    double l = 0, a = 0, b = 0;

    // From an sRGB pixel's first three bytes.
    static Lab of(const std::uint8_t* rgb) {
        const double r = _linear(rgb[0]), g = _linear(rgb[1]), b = _linear(rgb[2]);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const double fx = _f(x), fy = _f(y), fz = _f(z);
        return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
    }

    // To an sRGB pixel's first three bytes, each channel clamped to its range.
    void toRgb(std::uint8_t* rgb) const {
        const double fy = (l + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
        const double x = 0.95047 * _finv(fx), y = _finv(fy), z = 1.08883 * _finv(fz);
        rgb[0] = _encode(3.2406 * x - 1.5372 * y - 0.4986 * z);
        rgb[1] = _encode(-0.9689 * x + 1.8758 * y + 0.0415 * z);
        rgb[2] = _encode(0.0557 * x - 0.2040 * y + 1.0570 * z);
    }

    double chroma() const { return std::hypot(a, b); }

    double distance(const Lab& o) const {
        return std::sqrt((l - o.l) * (l - o.l) + (a - o.a) * (a - o.a) + (b - o.b) * (b - o.b));
    }

private:
    static double _linear(std::uint8_t byte) {
        static const auto table = [] {
            std::array<double, 256> t{};
            for (int i = 0; i < 256; ++i) {
                const double c = i / 255.0;
                t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            }
            return t;
        }();
        return table[byte];
    }
    static double _finv(double t) {
        constexpr double d = 6.0 / 29;
        return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29);
    }
    static std::uint8_t _encodeExact(double c) {
        const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
    }
    // Linear light to an sRGB byte, through a table where a step of it moves a byte by less
    // than one; the dark end, where sRGB is steepest, exactly.
    static std::uint8_t _encode(double linear) {
        constexpr int kSteps = 4096;
        static const auto table = [] {
            std::array<std::uint8_t, kSteps + 1> t{};
            for (int i = 0; i <= kSteps; ++i) {
                t[i] = _encodeExact(static_cast<double>(i) / kSteps);
            }
            return t;
        }();
        if (linear < 0.02) {
            return _encodeExact(std::max(0.0, linear));
        }
        return table[static_cast<size_t>(std::min(1.0, linear) * kSteps + 0.5)];
    }
    static double _f(double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    }
};

// The mean of many Lab colours.
struct LabMean {
    double l = 0, a = 0, b = 0;
    long count = 0;

    void add(const Lab& c) {
        l += c.l;
        a += c.a;
        b += c.b;
        ++count;
    }
    Lab value() const {
        // With nothing added the sums are divided by 1, giving zeros, not NaN.
        const double n = static_cast<double>(std::max(1L, count));
        return {l / n, a / n, b / n};
    }
};

}  // namespace assetgen
