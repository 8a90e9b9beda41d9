#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {
class ColorLayer;
}

// A short message over the running scene: a white band across the middle of the screen with a
// black line of text that grows in over a quarter second, holds until its first second is over,
// then fades for half a second and removes itself. It leaves with its scene. Main thread.
namespace Toast {
inline constexpr float kShownSeconds = 1.0f;  // grown in and held, before it fades

// The band, already on the running scene; null (nothing shown) when no scene runs.
engine::ColorLayer* show(const std::string& text);
}  // namespace Toast
