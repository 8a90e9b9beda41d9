/*
 * Wraps the next scene in a shrink-grow transition and hands that to the director as the
 * replacement.
 */
#include "game/services/SceneChange.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionShrinkGrow.h"

void SceneChange::to(const engine::Ptr<engine::Scene>& scene) {
    if (scene)
        engine::Director::getInstance()->replaceScene(
            engine::TransitionShrinkGrow::create(kSeconds, scene));
}
