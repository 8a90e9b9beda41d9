/*
 * Makes a node whose init() takes the Director's window size once and sets its pivot to its
 * middle.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

Ptr<Layer> Layer::create() {
    return TwoPhase::create<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
