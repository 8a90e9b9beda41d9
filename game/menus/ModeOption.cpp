/*
 * Builds the mode panel's content: a background, a close button, three mode buttons and the level
 * panel. A tap on a mode button stores that button's mode in GameData and then shows the level
 * panel. The buttons are made before the level panel exists, which works because their handler
 * reads levelOption at the tap.
 */
#include "game/menus/ModeOption.h"

#include "engine/ui/Button.h"
#include "game/level/GameData.h"
#include "game/level/PlayMode.h"
#include "game/menus/LevelOption.h"
#include "game/services/TapButton.h"

using engine::Ptr;

engine::Ptr<ModeOption> ModeOption::create() {
    return engine::TwoPhase::create<ModeOption>();
}

bool ModeOption::buildContent() {
    addSprite("game-mode-bg", {0, 0});
    closeButton =
        addButton("close-button", "closeButton", layout::dialog::kCloseButton, [this] { hide(); });
    randomModeButton =
        _addModeButton("random-mode-button", layout::modeSelect::kRandomMode, RANDOM_MODE);
    imageModeButton =
        _addModeButton("image-mode-button", layout::modeSelect::kImageMode, IMAGE_MODE);
    silhouetteModeButton = _addModeButton("silhouette-mode-button",
                                          layout::modeSelect::kSilhouetteMode, SILHOUETTE_MODE);

    Ptr<LevelOption> levels = LevelOption::create();
    // Failing here fails the whole panel, so a panel that was built has a level panel for its mode
    // buttons to show.
    if (!levels)
        return false;
    levels->setName("levelOption");
    levels->setPosition({0, 0});
    levelOption = levels.get();
    addChild(levels);
    return true;
}

engine::Button* ModeOption::_addModeButton(const std::string& frame, layout::Point position,
                                           int mode) {
    // The mode is stored before the level panel builds its grid, so the grid shows its progress.
    Ptr<engine::Button> button = TapButton::create(frame, [this, mode] {
        GameData::getInstance()->setPlayingMode(mode);
        levelOption->show();
    });
    // A button that cannot be made is left out and its field stays null; the rest is still built.
    if (!button)
        return nullptr;
    button->setName(frame);
    button->setPosition({position.x, position.y});
    getPanel().addChild(button);
    return button.get();
}
