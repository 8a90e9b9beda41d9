#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

// Deterministic lattice noise for textures: the same seed and point always give the same value.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _seed(seed) {}

    // Hash of a lattice point, 0..1.
    float lattice(int x, int y) const {
        std::uint32_t h = _seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^
                          (static_cast<std::uint32_t>(y) * 0xd8163841u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xffffff) / static_cast<float>(0xffffff);
    }

    // Smooth value noise, 0..1, one feature per unit.
    float value(float x, float y) const {
        int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        float fx = x - ix, fy = y - iy;
        float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
        float a = lattice(ix, iy), b = lattice(ix + 1, iy);
        float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
    }

    // Fractal sum of octaves, 0..1, with features about `size` units across.
    float fractal(float x, float y, float size, int octaves = 4) const {
        float sum = 0, amp = 0.5f, norm = 0, f = 1.0f / size;
        for (int i = 0; i < octaves; ++i) {
            sum += value(x * f + i * 17.3f, y * f - i * 9.1f) * amp;
            norm += amp;
            amp *= 0.5f;
            f *= 2.0f;
        }
        return sum / norm;
    }

private:
    std::uint32_t _seed;
};

// A small deterministic random sequence (for scene layouts).
class Random {
public:
    explicit Random(std::uint32_t seed) : _state(seed * 2654435761u + 0x9e3779b9u) {}
    std::uint32_t next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    float uniform(float lo = 0, float hi = 1) { return lo + (hi - lo) * (next() % 1000000) / 1e6f; }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }

private:
    std::uint32_t _state;
};

}  // namespace assetgen
