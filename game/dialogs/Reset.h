#pragma once

#include "game/dialogs/Dialog.h"

// The main menu's question whether all progress is to be erased. Confirming zeroes every
// mode's opened level and stars and clears the played-before flag, so the next play teaches
// the gestures again; the menu holds it, so its hide resumes nothing.
class Reset : public Dialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<Reset> create();

    void reset();  // erases the progress at once

protected:
    Reset() = default;
    bool buildContent() override;
    void onHidden() override {}

private:
    engine::Button* resetButton = nullptr;
    engine::Button* noButton = nullptr;
};
