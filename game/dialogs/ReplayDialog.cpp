/*
 * Lays out the shared panel and routes its buttons: close to the subclass, the other two through a
 * hide whose callback does the real work.
 */
#include "game/dialogs/ReplayDialog.h"

#include "game/app/SceneChange.h"
#include "game/dialogs/PlayControls.h"
#include "game/dialogs/PromotionPicture.h"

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

void ReplayDialog::replay() {
    hideThen([this] {
        // Looked up when the hide is done, not at the tap.
        if (PlayControls* play = findHolder<PlayControls>())
            play->replayGame();
    });
}

void ReplayDialog::_toMainMenu() {
    // Called before the hide starts, ahead of the change itself.
    SceneChange::prepare(Screen::Menu);
    hideThen([this] {
        // The hook goes first, while the scene that holds the play is still current.
        onLeaveForMenu();
        SceneChange::to(Screen::Menu);
    });
}
