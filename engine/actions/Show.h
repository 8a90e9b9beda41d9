/*
 * Makes its target node visible whenever update runs, whatever the progress value passed in.
 */
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/scene/Node.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Ptr<Show> create() { return Ptr<Show>(new Show()); }
    void update(float) override { _target->setVisible(true); }

protected:
    Show() = default;
};

}  // namespace engine
