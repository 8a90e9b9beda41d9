#pragma once

#include "game/dialogs/Dialog.h"

// The overlay of the first play that teaches pinch-to-zoom and slide-to-move. It takes every
// touch from the start of its entrance; the first touch that ends dismisses it, and the play's
// clock starts when it has faded out. Its four arrows bob for as long as it is on the stage.
class Tutorial : public Dialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<Tutorial> create();

    void onEnter() override;

protected:
    Tutorial() = default;
    bool buildContent() override;

private:
    engine::Sprite* zoomArrowUp = nullptr;
    engine::Sprite* zoomArrowDown = nullptr;
    engine::Sprite* slideArrowLeft = nullptr;
    engine::Sprite* slideArrowRight = nullptr;
};
