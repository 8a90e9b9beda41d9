/*
 * Makes the pause dialog and calls the play's ResetRemainingTime before the menu takes over.
 */
#include "game/dialogs/Options.h"

#include "game/play/PlayScene.h"

engine::Ptr<Options> Options::create() {
    return engine::TwoPhase::create<Options>();
}

void Options::onLeaveForMenu() {
    if (PlayScene* play = findHolder<PlayScene>())
        play->ResetRemainingTime();
}
