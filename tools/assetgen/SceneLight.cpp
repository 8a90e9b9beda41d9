#include "tools/assetgen/SceneLight.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Lab.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

// How far every picture is drawn towards the scene's colour.
constexpr float kToned = 0.08f;
// The light side is this much lighter, the far side darker, about a slight darkening overall.
constexpr float kShade = 0.11f, kDarken = 0.04f;

}  // namespace

void SceneLight::apply(Image& picture, int level, float x, float y) {
    if (picture.empty()) {
        return;
    }
    const Color light = lightOn(level, x, y);
    const Color tone = isOutdoor(level) ? outdoorFor(level).skyHorizon : roomFor(level).light;
    // The way to the light, in the picture's own pixels (y down); straight up when it is right
    // above.
    const Point source = lightSource(level);
    float lx = source.x - x, ly = source.y - y;
    const float way = std::hypot(lx, ly);
    lx = way > 1 ? lx / way : 0;
    ly = way > 1 ? ly / way : -1;

    const int w = picture.width(), h = picture.height();
    std::uint8_t* pixels = picture.data();
    const float radius = std::max(w, h) / 2.0f;
    const float toneOf[3] = {tone.r, tone.g, tone.b}, lightOf[3] = {light.r, light.g, light.b};
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            std::uint8_t* p = pixels + (static_cast<size_t>(py) * w + px) * 4;
            if (p[3] == 0) {
                continue;
            }
            const float facing =
                ((px + 0.5f - w / 2.0f) * lx + (py + 0.5f - h / 2.0f) * ly) / radius;
            const float shade = kShade * facing - kDarken;
            for (int i = 0; i < 3; ++i) {
                const float v = p[i] / 255.0f;
                const float shaded = shade >= 0 ? v + (1 - v) * shade : v * (1 + shade);
                const float lit = (shaded + (toneOf[i] - shaded) * kToned) * lightOf[i];
                p[i] = static_cast<std::uint8_t>(std::clamp(lit, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }
}

double SceneLight::meanChroma(const Image& picture) {
    double sum = 0, weight = 0;
    const std::uint8_t* p = picture.data();
    for (size_t i = 0, n = static_cast<size_t>(picture.width()) * picture.height(); i < n;
         ++i, p += 4) {
        if (p[3] > 0) {
            sum += Lab::of(p).chroma() * p[3];
            weight += p[3];
        }
    }
    return weight > 0 ? sum / weight : 0;
}

void SceneLight::keepChroma(Image& picture, double share) {
    if (share >= 1) {
        return;
    }
    std::uint8_t* p = picture.data();
    for (size_t i = 0, n = static_cast<size_t>(picture.width()) * picture.height(); i < n;
         ++i, p += 4) {
        if (p[3] > 0) {
            Lab c = Lab::of(p);
            c.a *= share;
            c.b *= share;
            c.toRgb(p);
        }
    }
}

}  // namespace assetgen
