#pragma once

#include <string>

#include "engine/core/Geometry.h"

// The screen profile picked once at start-up: the design area every screen is laid out in, and
// the picture folder with the content scale (pixels per design point) that goes with it.
struct ScreenProfile {
    std::string folder;  // "2k", "1080p", "720p" or "480p"
    float contentScale = 1.0f;

    // Wide screens (more than 3:2) get a height of 800 and a width of at most 1420; the others a
    // width of 1200 and a height of at most 900.
    static constexpr float kWideShape = 1.5f;  // width over height
    static constexpr float kWideHeight = 800, kMaxWidth = 1420;
    static constexpr float kNarrowWidth = 1200, kMaxHeight = 900;
    static constexpr engine::Size designSizeFor(const engine::Size& frameSize) {
        const float width = frameSize.width;
        const float height = frameSize.height;
        if (width / height > kWideShape) {
            const float designWidth = width * (kWideHeight / height);
            return {designWidth < kMaxWidth ? designWidth : kMaxWidth, kWideHeight};
        }
        const float designHeight = height * (kNarrowWidth / width);
        return {kNarrowWidth, designHeight < kMaxHeight ? designHeight : kMaxHeight};
    }
    // `ratio` is frame pixels per design point. A wanted folder that is not among the resources
    // gives way to the next smaller one; "720p" is taken without asking.
    static ScreenProfile forRatio(float ratio);
    // The profile of a frame shown whole (show-all) in its design size.
    static ScreenProfile forFrame(const engine::Size& frameSize) {
        return forRatio(frameSize.width / designSizeFor(frameSize).width);
    }
    // Whether the resource root holds the art of any profile.
    static bool resourcesHoldArt();
};
