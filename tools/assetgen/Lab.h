/*
 * Turns sRGB bytes into Lab so that colours can be compared by plain Euclidean distance, and
 * averages many of them through running sums that are divided only when the mean is asked for.
 */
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

    double distance(const Lab& o) const {
        return std::sqrt((l - o.l) * (l - o.l) + (a - o.a) * (a - o.a) + (b - o.b) * (b - o.b));
    }

private:
    static double _linear(std::uint8_t byte) {
        // Built once on first use, which C++ keeps thread-safe, so a pixel costs three lookups
        // instead of three powers.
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
    // The straight part replaces the cube root near zero. Both give 6/29 at the limit 216/24389,
    // and t = 0 gives 16/116, so black has l = 0.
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
