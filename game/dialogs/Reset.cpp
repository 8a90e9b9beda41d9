/*
 * Asks before erasing the progress; both buttons hide the panel, but the reset button erases
 * first.
 */
#include "game/dialogs/Reset.h"

#include "game/level/GameData.h"

namespace reset = layout::reset;

engine::Ptr<Reset> Reset::create() {
    return engine::TwoPhase::create<Reset>();
}

bool Reset::buildContent() {
    addSprite("popup-bg", {0, 0});
    // A name before `::` is looked up among namespaces and types, so `reset::` means the layout
    // alias despite the method of the same name.
    noButton = addButton("no-button", "noButton", reset::kNoButton, [this] { hide(); });
    resetButton = addButton("popup-reset-button", "resetButton", reset::kResetButton, [this] {
        reset();
        hide();
    });
    addSprite("reset-title", layout::dialog::kTitle);
    addSprite("reset-desc", reset::kFirstLine);
    addSprite("reset-desc-2", reset::kSecondLine);
    return true;
}

void Reset::reset() {
    GameData* data = GameData::getInstance();
    // This leaves the played-before flag alone, hence the separate call after it.
    data->initDataFirstTime();
    data->clearLoaded();
}
