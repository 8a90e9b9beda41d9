#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks away about its centre while the incoming one grows in over it.
class TransitionShrinkGrow : public TransitionScene {
public:
    static Ptr<TransitionShrinkGrow> create(float seconds, const Ptr<Scene>& scene);

protected:
    TransitionShrinkGrow() = default;
    void _showProgress(float t) override;
};

}  // namespace engine
