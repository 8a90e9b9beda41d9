#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Scene;
}

// Every change of screen but the loader's own goes through the same shrink-grow transition.
namespace SceneChange {
inline constexpr float kSeconds = 0.5f;

// Replaces the running scene with `scene` (at the start of the next frame); null is ignored.
void to(const engine::Ptr<engine::Scene>& scene);
}  // namespace SceneChange
