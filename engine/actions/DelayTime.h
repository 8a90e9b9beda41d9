#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits; in a sequence it holds back what follows.
class DelayTime : public ActionInterval {
public:
    static Ptr<DelayTime> create(float seconds) { return Ptr<DelayTime>(new DelayTime(seconds)); }
    void update(float) override {}

protected:
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

}  // namespace engine
