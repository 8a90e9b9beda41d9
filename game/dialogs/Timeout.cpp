/*
 * Makes the time-out dialog, whose content and actions come from ReplayDialog.
 */
#include "game/dialogs/Timeout.h"

engine::Ptr<Timeout> Timeout::create() {
    return engine::TwoPhase::create<Timeout>();
}
