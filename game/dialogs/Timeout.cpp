#include "game/dialogs/Timeout.h"

engine::Ptr<Timeout> Timeout::create() {
    engine::Ptr<Timeout> dialog(new Timeout());
    return dialog->init() ? dialog : nullptr;
}
