#include "tools/assetgen/SceneLight.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Lab.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

// The light side is this much lighter, the far side darker, about a slight darkening overall.
constexpr float kShade = 0.11f, kDarken = 0.04f;
// A picture takes this share of the light's dimming towards the scene's corners and of its
// colour: enough to sit in the scene, not so much that a red thing reads as brown.
constexpr float kDimming = 0.6f, kTint = 0.5f;
// However the light falls, a colour keeps its hue to within this many degrees and this share
// of its chroma; a pixel greyer than kGrey has no hue worth keeping.
constexpr double kHueDrift = 8 * M_PI / 180, kLeastChroma = 0.9, kGrey = 4;

// The hue angle from a to b, in (-pi, pi].
double _turn(double from, double to) {
    return std::remainder(to - from, 2 * M_PI);
}

}  // namespace

void SceneLight::apply(Image& picture, int level, float x, float y, double turn) {
    if (picture.empty()) {
        return;
    }
    // The light where the picture stands, split into how bright it is and what colour.
    const Color light = lightOn(level, x, y);
    const float strength = 0.2126f * light.r + 0.7152f * light.g + 0.0722f * light.b;
    const float dimmed = 1 - (1 - strength) * kDimming;
    float lightOf[3] = {light.r, light.g, light.b};
    for (float& channel : lightOf) {
        channel = dimmed * (1 + kTint * (channel / strength - 1));
    }
    // The way to the light, in the picture's own pixels (y down); straight up when it is right
    // above.
    const Point source = lightSource(level);
    float lx = source.x - x, ly = source.y - y;
    const float way = std::hypot(lx, ly);
    lx = way > 1 ? lx / way : 0;
    ly = way > 1 ? ly / way : -1;
    // Into the picture's own frame, which the scene sees turned.
    const float cs = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
    const float ownX = cs * lx + sn * ly, ownY = cs * ly - sn * lx;
    lx = ownX;
    ly = ownY;

    const int w = picture.width(), h = picture.height();
    std::uint8_t* pixels = picture.data();
    const float radius = std::max(w, h) / 2.0f;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            std::uint8_t* p = pixels + (static_cast<size_t>(py) * w + px) * 4;
            if (p[3] == 0) {
                continue;
            }
            const Lab own = Lab::of(p);
            const float facing =
                ((px + 0.5f - w / 2.0f) * lx + (py + 0.5f - h / 2.0f) * ly) / radius;
            const float shade = kShade * facing - kDarken;
            for (int i = 0; i < 3; ++i) {
                const float v = p[i] / 255.0f;
                const float shaded = shade >= 0 ? v + (1 - v) * shade : v * (1 + shade);
                p[i] = static_cast<std::uint8_t>(
                    std::clamp(shaded * lightOf[i], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            const double ownChroma = own.chroma();
            if (ownChroma < kGrey) {
                continue;
            }
            // Warmed or cooled a little, never turned into another colour.
            Lab lit = Lab::of(p);
            const double ownHue = std::atan2(own.b, own.a);
            const double turn = _turn(ownHue, std::atan2(lit.b, lit.a));
            if (std::abs(turn) <= kHueDrift && lit.chroma() >= kLeastChroma * ownChroma) {
                continue;
            }
            const double chroma = std::max(lit.chroma(), kLeastChroma * ownChroma);
            const double hue = ownHue + std::clamp(turn, -kHueDrift, kHueDrift);
            lit.a = chroma * std::cos(hue);
            lit.b = chroma * std::sin(hue);
            lit.toRgb(p);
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

void SceneLight::scaleChroma(Image& picture, double factor) {
    if (factor == 1) {
        return;
    }
    std::uint8_t* p = picture.data();
    for (size_t i = 0, n = static_cast<size_t>(picture.width()) * picture.height(); i < n;
         ++i, p += 4) {
        if (p[3] > 0) {
            Lab c = Lab::of(p);
            c.a *= factor;
            c.b *= factor;
            c.toRgb(p);
        }
    }
}

}  // namespace assetgen
