/*
 * Creation wires a new button through the same listener that answerTaps gives an existing one, and
 * the press sound goes through the audio manager, so it obeys the "Sound" switch.
 */
#include "game/services/TapButton.h"

#include "game/services/LuAudioManager.h"

using engine::Widget;

engine::Ptr<engine::Button> TapButton::create(const std::string& frame,
                                              std::function<void()> action) {
    engine::Ptr<engine::Button> button =
        engine::Button::create(frame, "", "", engine::TextureResType::PLIST);
    if (!button)
        return nullptr;
    button->setMinimumTouchSize({kMinimumTouchSize, kMinimumTouchSize});
    answerTaps(*button, std::move(action));
    return button;
}

void TapButton::answerTaps(engine::Button& button, std::function<void()> action) {
    // The listener owns the action, so whatever the action captures by reference must outlive it.
    button.addTouchEventListener(
        [action = std::move(action)](engine::Ref*, Widget::TouchEventType type) {
            // An empty action still sounds; calling it on ENDED would throw
            // std::bad_function_call.
            if (type == Widget::TouchEventType::BEGAN)
                playTapSound();
            else if (type == Widget::TouchEventType::ENDED && action)
                action();
        });
}

void TapButton::playTapSound() {
    LuAudioManager::getInstance()->playEffect(kTapSound);
}
