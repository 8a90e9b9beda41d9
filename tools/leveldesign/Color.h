#pragma once

#include <algorithm>
#include <cstdint>

namespace assetgen {

// A straight (not premultiplied) colour, every channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static Color rgb(int red, int green, int blue, float alpha = 1.0f) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Lighter towards white (amount > 0) or darker towards black (amount < 0).
    Color shade(float amount) const {
        if (amount >= 0) {
            return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
        }
        float k = 1 + amount;
        return {r * k, g * k, b * k, a};
    }
    static Color mix(const Color& x, const Color& y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

}  // namespace assetgen
