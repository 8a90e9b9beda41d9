#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container (the design size), placed by its bottom-left corner unless told to
// honour its anchor; the anchor (0.5, 0.5) is only the pivot of scale and rotation.
class Layer : public Node {
    friend class TwoPhase;  // create()

public:
    static Ptr<Layer> create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
