#pragma once

#include "engine/core/Geometry.h"
#include "game/dialogs/Dialog.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine
class LoadingScreen;

// The panel of the twelve levels of the playing mode as a 4 × 3 grid: padlocks for the locked
// ones, framed thumbnails with their stars for the open ones. A tap on an open level stores it,
// covers the screen with a loading overlay that promotes one of the maker's games, and starts
// its play 1.5 s later. The first level tapped wins: a second tap during the wait changes
// neither the stored level nor the play that starts. On a screen narrower than 16:9 the panel's
// picture, title and grid shrink to leave the screen's top corners (the menu's switches, the back
// button) clear.
class LevelOption : public Dialog {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<LevelOption> create();

    // Rebuilds the grid for the playing mode, then shows the panel.
    void show();
    void loadLevels();
    void loadTitle(int unused);
    void showLoading();

    // Where a level's picture and its stars sit, relative to the panel's centre; (0, 0) for a
    // number outside 1..12.
    static engine::Vec2 levelPosition(int level);
    static engine::Vec2 starPosition(int level);

    engine::Node* getLevelsNode() const { return levelsNode; }
    LoadingScreen* getLoadingOverlay() const { return loadingOverlay; }

protected:
    LevelOption() = default;
    bool buildContent() override;

private:
    void _buildLoadingOverlay();
    void _addOpenLevel(int level);
    void _play(int level);
    static float _fitScale(float panelWidth);

    engine::Node* levelsNode = nullptr;
    engine::Button* backButton = nullptr;
    engine::Sprite* title = nullptr;
    LoadingScreen* loadingOverlay = nullptr;
    engine::Sprite* loadingSprite = nullptr;
    float fitScale = 1;  // of the panel's picture, title and grid; below 1 on narrow screens
};
