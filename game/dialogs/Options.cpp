#include "game/dialogs/Options.h"

#include "game/play/PlayScene.h"

engine::Ptr<Options> Options::create() {
    engine::Ptr<Options> dialog(new Options());
    return dialog->init() ? dialog : nullptr;
}

void Options::onLeaveForMenu() {
    if (PlayScene* play = findHolder<PlayScene>())
        play->ResetRemainingTime();
}
