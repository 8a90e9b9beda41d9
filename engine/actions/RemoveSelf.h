#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/scene/Node.h"

namespace engine {

// Removes the node from its parent, with clean-up: its other actions stop too.
class RemoveSelf : public ActionInstant {
public:
    static Ptr<RemoveSelf> create() { return Ptr<RemoveSelf>(new RemoveSelf()); }
    void update(float) override { _target->removeFromParentAndCleanup(true); }

protected:
    RemoveSelf() = default;
};

}  // namespace engine
