#pragma once

#include "game/dialogs/Dialog.h"

namespace engine {
class Button;
}
class LevelOption;

// The panel in which the player picks a play mode. Picking one stores it and opens the
// level-select panel over this one, which stays shown underneath; the close button hides it.
class ModeOption : public Dialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<ModeOption> create();

    LevelOption* getLevelOption() const { return levelOption; }

protected:
    ModeOption() = default;
    bool buildContent() override;

private:
    // A mode button stays live while the level panel is over it: coming back with the level
    // panel's back button lets the player pick again, so it is no leaving action.
    engine::Button* _addModeButton(const std::string& frame, layout::Point position, int mode);

    engine::Button* closeButton = nullptr;
    engine::Button* randomModeButton = nullptr;
    engine::Button* imageModeButton = nullptr;
    engine::Button* silhouetteModeButton = nullptr;
    LevelOption* levelOption = nullptr;
};
