#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/app/Screen.h"

namespace engine {
class Scene;
}

// Every change of screen but the loader's own goes through the same shrink-grow transition.
// Main thread.
namespace SceneChange {
inline constexpr float kSeconds = 0.5f;

// Replaces the running scene with a new build of `screen` (at the start of the next frame);
// nothing when the build fails.
void to(Screen screen);

// Starts loading what `screen` shows first (the main menu's background) so that it is drawn
// whole at once; `ready` runs on the main thread once that is in, at once for a screen with
// nothing to wait for.
void prepare(Screen screen, std::function<void()> ready = nullptr);

// A new build of `screen`, or null when it fails: the first scene the application runs.
engine::Ptr<engine::Scene> build(Screen screen);
}  // namespace SceneChange
