/*
 * Makes its target node invisible whenever update runs, whatever the progress value passed in.
 */
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/scene/Node.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Ptr<Hide> create() { return Ptr<Hide>(new Hide()); }
    void update(float) override { _target->setVisible(false); }

protected:
    Hide() = default;
};

}  // namespace engine
