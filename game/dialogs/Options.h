#pragma once

#include "game/dialogs/ReplayDialog.h"

// The pause dialog of a play, held by the HUD: close goes back to the play (its clock runs
// again when the dialog has faded out), replay starts the level afresh, main menu leaves it.
class Options : public ReplayDialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<Options> create();

protected:
    Options() : ReplayDialog("options-title") {}
    void onClose() override { hide(); }
    void onLeaveForMenu() override;
};
