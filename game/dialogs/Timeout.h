#pragma once

#include "game/dialogs/ReplayDialog.h"

// The dialog of a play whose clock ran out: replay the level (close does the same) or go to
// the main menu. Built once by the play scene, which shows it when the time is out.
class Timeout : public ReplayDialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<Timeout> create();

protected:
    Timeout() : ReplayDialog("timeout-title") {}
    void onClose() override { replay(); }  // a timed-out play is never returned to
};
