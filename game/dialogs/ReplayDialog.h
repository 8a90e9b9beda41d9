#pragma once

#include <string>
#include <utility>

#include "game/dialogs/Dialog.h"

// The panel that the time-out and options dialogs share: a title, a close button, "main menu"
// and "replay" at the bottom, and a promoted game between them (drawn once, at the build).
// They differ in their title and in what close does.
class ReplayDialog : public Dialog {
protected:
    explicit ReplayDialog(std::string titleFrame) : titleFrame(std::move(titleFrame)) {}
    bool buildContent() override;

    virtual void onClose() = 0;
    // Just before the main menu replaces the scene, after the hide.
    virtual void onLeaveForMenu() {}

    // Hides, then starts the holding play afresh; without a play it only hides.
    void replay();

private:
    void _toMainMenu();

    std::string titleFrame;
    engine::Button* closeButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* mainMenuButton = nullptr;
};
