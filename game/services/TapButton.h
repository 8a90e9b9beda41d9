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

    // A button from the sprite frame `frame`, with no pressed or disabled picture (the engine's
    // press zoom shows the press), and a touch area of at least layout::kMinimumTouchSize each
    // way. Null (logged by the engine) when the frame is missing.
    static engine::Ptr<engine::Button> create(const std::string& frame,
                                              std::function<void()> action);
    // Gives an existing button this answer to a tap.
    static void answerTaps(engine::Button& button, std::function<void()> action);
    // The tap sound alone, for controls that sound on a change (the menu's switches).
    static void playTapSound();
};
