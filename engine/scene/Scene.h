#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a tree that the director runs. Full screen (the design size), placed by its
// bottom-left corner; its centre is the pivot of scale and rotation.
class Scene : public Node {
    friend class TwoPhase;  // create()

public:
    static Ptr<Scene> create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
