/*
 * Carries a dialog through its life: init builds it hidden, show brings it in and hide takes it
 * out. The panel's movement and the layer's dimming are separate actions on two nodes, and the end
 * of the dimming's fade-out is what makes the dialog invisible, frees the touches and calls
 * onHidden. Buttons reach their actions through leave, whose flag only show clears.
 */
#include "game/dialogs/Dialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/events/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/dialogs/PlayControls.h"
#include "game/services/TapButton.h"

using engine::Director;
using engine::Ptr;
using engine::Vec2;
namespace dialog = layout::dialog;

namespace {

// The dimming's fades (in and out) share a tag, so that either one replaces the other.
constexpr int kDimmingTag = 0x0D1A;

Vec2 _visibleCentre() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    return {visible.width / 2, visible.height / 2};
}

}  // namespace

bool Dialog::init() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, static_cast<uint8_t>(dialog::kDim)}, visible.width,
                       visible.height))
        return false;

    Ptr<engine::Node> made = engine::Node::create();
    made->setPosition(_visibleCentre());
    // Lets the panel's fades reach the sprites and buttons on it.
    made->setCascadeOpacityEnabled(true);
    panel = made.get();
    addChild(made);

    touchBlocker = engine::EventListenerTouchOneByOne::create();
    touchBlocker->setSwallowTouches(true);
    touchBlocker->setEnabled(false);
    touchBlocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };

    // The panel and the blocker must exist by now, as the content is added to the one and may
    // reach for the other.
    if (!buildContent())
        return false;

    panel->setOpacity(0);
    setVisible(false);
    setOpacity(0);
    return true;
}

void Dialog::onEnter() {
    engine::ColorLayer::onEnter();
    // A clean-up on leaving the stage unregisters the blocker; it comes back on every entry.
    if (!touchBlocker->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            touchBlocker, this);
}

void Dialog::show() {
    leaving = false;
    panel->stopAllActions();
    setVisible(true);
    // Replaces the fade of a hide still under way, and with it the callback that would make the
    // dialog invisible again.
    _fadeTo(dialog::kEnterSeconds, static_cast<uint8_t>(dialog::kDim), nullptr);
    touchBlocker->setEnabled(true);

    const Vec2 centre = _visibleCentre();
    panel->setScale(1.0f);
    panel->setOpacity(0);
    // Set outright, as a finished hide leaves the panel 100 points above the centre. In a visible
    // height of 800 it starts at y 200 and rises to 400.
    panel->setPosition(centre - Vec2(0, dialog::kEnterRise));
    panel->runAction(engine::Spawn::create(
        engine::EaseBackOut::create(engine::MoveTo::create(dialog::kEnterSeconds, centre)),
        engine::FadeTo::create(dialog::kEnterSeconds, 255),
        engine::CallFunc::create([this] { onShowing(); })));
}

void Dialog::hide() {
    panel->stopAllActions();
    panel->runAction(engine::Spawn::create(engine::EaseBackIn::create(engine::MoveBy::create(
                                               dialog::kLeaveSeconds, Vec2(0, dialog::kLeaveRise))),
                                           engine::FadeTo::create(dialog::kLeaveSeconds, 0)));
    // The blocker stays on until the fade ends, so touches do not reach what lies under the dialog
    // while it leaves. A show in the meantime drops this callback along with the fade.
    _fadeTo(dialog::kLeaveSeconds, 0, [this] {
        setVisible(false);
        touchBlocker->setEnabled(false);
        onHidden();
    });
}

void Dialog::onHidden() {
    if (PlayControls* play = findHolder<PlayControls>())
        play->resumeGame();
}

void Dialog::_fadeTo(float seconds, uint8_t opacity, std::function<void()> then) {
    // Only the tagged fade is stopped: the dialog node also runs other sequences, such as
    // hideThen's, which must go on.
    stopActionByTag(kDimmingTag);
    Ptr<engine::Sequence> fade =
        then ? engine::Sequence::create(engine::FadeTo::create(seconds, opacity),
                                        engine::CallFunc::create(std::move(then)))
             : engine::Sequence::create(engine::FadeTo::create(seconds, opacity));
    fade->setTag(kDimmingTag);
    runAction(fade);
}

engine::Sprite* Dialog::addSprite(const std::string& frame, layout::Point position) {
    Ptr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite)
        return nullptr;
    sprite->setPosition({position.x, position.y});
    panel->addChild(sprite);
    return sprite.get();
}

engine::Button* Dialog::addButton(const std::string& frame, const std::string& name,
                                  layout::Point position, std::function<void()> action) {
    Ptr<engine::Button> button =
        TapButton::create(frame, [this, action = std::move(action)] { leave(action); });
    if (!button)
        return nullptr;
    button->setName(name);
    button->setPosition({position.x, position.y});
    panel->addChild(button);
    return button.get();
}

void Dialog::leave(const std::function<void()>& action) {
    if (leaving)
        return;
    // Set before the action runs, so that a leave called from within it does nothing and a show
    // called from within it can clear the flag for good.
    leaving = true;
    action();
}

// The wait runs beside the hide and is as long. It belongs on the dialog node because hide stops
// all of the panel's actions, which would end it there.
void Dialog::hideThen(std::function<void()> then) {
    runAction(engine::Sequence::create(engine::CallFunc::create([this] { hide(); }),
                                       engine::DelayTime::create(dialog::kLeaveSeconds),
                                       engine::CallFunc::create(std::move(then))));
}
