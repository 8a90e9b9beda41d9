#pragma once

#include <functional>

#include "engine/scene/Layer.h"

namespace engine {
class Button;
class CheckBox;
class Scene;
}  // namespace engine
class AdPopUp;
class ModeOption;
class Reset;

// The home screen: the title picture, the play, reset and more-games buttons, and the music and
// sound switches. It holds the mode-select panel, the reset dialog and the cross-promotion pop-up
// as hidden children, decides when the pop-up shows, and keeps the menu music going.
class MenuScene : public engine::Layer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<engine::Scene> createScene();
    static engine::Ptr<MenuScene> create();
    // Starts decoding the menu's background, which the scene before has let go of, so that the
    // menu's build finds it decoded instead of decoding it in one frame: a dialog that leaves a
    // play for the menu asks for it as it hides; `decoded`, if given, runs once it is there.
    static void preloadBackground(std::function<void()> decoded = nullptr);

    void onEnter() override;

protected:
    MenuScene() = default;
    bool init() override;

private:
    void _addButtons();
    void _addSwitches();
    void _startMusic();
    void _schedulePopUp();
    void _openMoreGames();
    void _onSoundSwitch();
    void _onMusicSwitch();

    engine::CheckBox* soundCheckBox = nullptr;
    engine::CheckBox* musicCheckBox = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* resetButton = nullptr;
    engine::Button* moreGamesButton = nullptr;
    ModeOption* modeOption = nullptr;
    Reset* resetDialog = nullptr;
    AdPopUp* adPopUp = nullptr;
};
