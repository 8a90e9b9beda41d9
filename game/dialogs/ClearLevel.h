#pragma once

#include "game/dialogs/Dialog.h"

class LoadingScreen;

// The dialog of a cleared level: the time left as one to three stars, each popping in with a
// burst. After levels 1 to 11 its close button covers the screen with a black loading screen
// (with a promoted game) and asks the play for the next level; after the last level it offers
// the main menu and the more-games centre. Built once by the play scene, which calls setStar
// and then show.
class ClearLevel : public Dialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<ClearLevel> create();  // for GameData's playing level; null on failure

    // The star rule for `remainingTime` seconds left: 3 at the three-star time or more, 2 at the
    // two-star time or more, else 1. Kept and returned.
    int setStar(float remainingTime);
    int getStar() const { return star; }
    void showLoading();  // the black loading screen over everything

    bool isLastLevel() const { return lastLevel; }

protected:
    ClearLevel() = default;
    bool buildContent() override;
    void onShowing() override;  // the stars

private:
    void _buildLoadingScreen();
    void _playNextLevel();
    void _popStar(int index);

    engine::Button* closeButton = nullptr;
    engine::Button* mainMenuButton = nullptr;  // last level only
    engine::Button* storeButton = nullptr;     // last level only
    int star = 0;
    engine::Sprite* starSprites[3] = {};
    engine::Sprite* loadingSprite = nullptr;
    LoadingScreen* loadingLayer = nullptr;
    bool lastLevel = false;  // fixed at the build
};
