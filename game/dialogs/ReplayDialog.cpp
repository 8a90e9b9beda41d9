/*
 * Fills the shared panel and runs its two ways out, replay and main menu, both of which act after
 * the hide. The close button is left to the subclass through onClose.
 */
#include "game/dialogs/ReplayDialog.h"

#include "game/menus/MenuScene.h"
#include "game/moregames/PromotionPicture.h"
#include "game/play/PlayScene.h"
#include "game/services/SceneChange.h"

namespace dialog = layout::dialog;

bool ReplayDialog::buildContent() {
    addSprite("popup-bg", {0, 0});
    addSprite(titleFrame, dialog::kTitle);
    closeButton =
        addButton("close-button", "closeButton", dialog::kCloseButton, [this] { onClose(); });
    mainMenuButton = addButton("main-menu-button", "mainMenuButton", dialog::kLeftButton,
                               [this] { _toMainMenu(); });
    replayButton =
        addButton("replay-button", "replayButton", dialog::kRightButton, [this] { replay(); });
    PromotionPicture::add(getPanel(), {dialog::kPictureFrame.x, dialog::kPictureFrame.y}, 1.0f,
                          dialog::kPictureScale);
    return true;
}

// The play is looked up when the wait is over, not at the tap.
void ReplayDialog::replay() {
    hideThen([this] {
        if (PlayScene* play = findHolder<PlayScene>())
            play->replayGame();
    });
}

void ReplayDialog::_toMainMenu() {
    MenuScene::preloadBackground();
    hideThen([this] {
        // Must come before the scene change, while the dialog is still under its play: Options
        // looks the play up from here.
        onLeaveForMenu();
        SceneChange::to(MenuScene::createScene());
    });
}
