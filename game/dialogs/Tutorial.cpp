/*
 * Lays out the two gesture hints with their arrows and hides the overlay when a touch ends. The
 * sprites are made once in buildContent, while onEnter starts their movement.
 */
#include "game/dialogs/Tutorial.h"

#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;
namespace tutorial = layout::tutorial;

namespace {

// From `restAt` out by `offset` and back, once a second, linearly.
void _bob(engine::Sprite* arrow, layout::Point restAt, Vec2 offset) {
    // A missing frame gives a null arrow, which is simply left out.
    if (!arrow)
        return;
    const Vec2 rest{restAt.x, restAt.y};
    // Entering the stage again calls this again; stopping the old loop and going back to the rest
    // position keeps two loops from pulling at one arrow.
    arrow->stopAllActions();
    arrow->setPosition(rest);
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(tutorial::kBobSeconds, rest + offset),
                                 engine::MoveTo::create(tutorial::kBobSeconds, rest))));
}

}  // namespace

engine::Ptr<Tutorial> Tutorial::create() {
    return engine::TwoPhase::create<Tutorial>();
}

bool Tutorial::buildContent() {
    addSprite("tut-zoom-desc", tutorial::kZoomText);
    zoomArrowUp = addSprite("tut-zoom-direction", tutorial::kZoomArrowUp);
    if (zoomArrowUp)
        zoomArrowUp->setRotationSkewX(180);  // the same arrow, pointing the other way
    zoomArrowDown = addSprite("tut-zoom-direction", tutorial::kZoomArrowDown);
    addSprite("tut-slide-desc", tutorial::kSlideText);
    slideArrowLeft = addSprite("tut-slide-direction", tutorial::kSlideArrowLeft);
    slideArrowRight = addSprite("tut-slide-direction", tutorial::kSlideArrowRight);
    if (slideArrowRight)
        slideArrowRight->setRotationSkewY(180);

    // The blocker claims touches as they begin, so their ends arrive here. After a pinch two
    // fingers lift and two touches end; leave lets the first one hide, since a second hide would
    // start the leaving anew.
    getTouchBlocker().onTouchEnded = [this](engine::Touch*, engine::Event*) {
        leave([this] { hide(); });
    };
    return true;
}

// The loops start on entry, not at the build, because a clean-up on leaving the stage stops a
// node's actions. Each arrow moves outward along its own axis.
void Tutorial::onEnter() {
    Dialog::onEnter();
    _bob(zoomArrowUp, tutorial::kZoomArrowUp, {0, tutorial::kBob});
    _bob(zoomArrowDown, tutorial::kZoomArrowDown, {0, -tutorial::kBob});
    _bob(slideArrowLeft, tutorial::kSlideArrowLeft, {-tutorial::kBob, 0});
    _bob(slideArrowRight, tutorial::kSlideArrowRight, {tutorial::kBob, 0});
}
