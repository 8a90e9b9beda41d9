#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// The blend functions that nodes offer. Textures keep straight alpha, so the premultiplied and
// the non-premultiplied forms draw alike; ADDITIVE brightens what lies beneath (particles).
struct BlendFunc {
    BlendMode mode = BlendMode::NORMAL;

    constexpr bool operator==(const BlendFunc&) const = default;

    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendMode::NORMAL};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendMode::NORMAL};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendMode::ADDITIVE};

}  // namespace engine
