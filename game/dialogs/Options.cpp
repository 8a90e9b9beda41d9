/*
 * Leaving for the menu resets the holding play's clock; without a holder nothing happens.
 */
#include "game/dialogs/Options.h"

#include "game/dialogs/PlayControls.h"

engine::Ptr<Options> Options::create() {
    return engine::TwoPhase::create<Options>();
}

void Options::onLeaveForMenu() {
    if (PlayControls* play = findHolder<PlayControls>())
        play->ResetRemainingTime();
}
