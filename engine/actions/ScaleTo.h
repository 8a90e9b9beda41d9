/*
 * Blends each axis linearly from the scale read in startWithTarget to its end value, so the start
 * must come before the first update.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

// Scales the node to a scale (through setScaleX / setScaleY).
class ScaleTo : public ActionInterval {
public:
    // One factor serves both axes, so the node ends up uniformly scaled even if it started
    // stretched.
    static Ptr<ScaleTo> create(float seconds, float scale) {
        return Ptr<ScaleTo>(new ScaleTo(seconds, scale, scale));
    }
    static Ptr<ScaleTo> create(float seconds, float scaleX, float scaleY) {
        return Ptr<ScaleTo>(new ScaleTo(seconds, scaleX, scaleY));
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _startX = target->getScaleX();
        _startY = target->getScaleY();
    }
    // From 1 to 3, t = 0.25 gives 1.5; t is not clamped, so an overshooting easing passes the end.
    void update(float t) override {
        _target->setScaleX(_startX + (_endX - _startX) * t);
        _target->setScaleY(_startY + (_endY - _startY) * t);
    }

protected:
    ScaleTo(float seconds, float scaleX, float scaleY)
        : ActionInterval(seconds), _endX(scaleX), _endY(scaleY) {}

private:
    float _startX = 1, _startY = 1, _endX, _endY;
};

}  // namespace engine
