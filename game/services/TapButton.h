#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"

// The game's buttons answer a tap one way: "sound/tap_button.mp3" on the press (so it plays
// even when the finger then slides off), the action only on a completed tap; a move or a
// cancel does nothing. Main thread.
class TapButton {
public:
    static constexpr const char* kTapSound = "sound/tap_button.mp3";
    // The smallest touch area of a button, in design points: a finger needs 44 CSS pixels, and a
    // phone 390 CSS pixels high shows the 800 design points of a wide screen at 0.49 CSS pixels
    // each. A smaller picture keeps its size; its touch area grows about its centre.
    static constexpr float kMinimumTouchSize = 96;

    // A button from the sprite frame `frame`, with no pressed or disabled picture (the engine's
    // press zoom shows the press), and a touch area of at least kMinimumTouchSize each
    // way. Null (logged by the engine) when the frame is missing.
    static engine::Ptr<engine::Button> create(const std::string& frame,
                                              std::function<void()> action);
    // Gives an existing button this answer to a tap.
    static void answerTaps(engine::Button& button, std::function<void()> action);
    // The tap sound alone, for controls that sound on a change (the menu's switches).
    static void playTapSound();
};
