#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class Options;
class PlayScene;

// The controls over the play: the clock, the hint button with the hints left, the pause button
// (which opens the options dialog this layer owns; P and Space work as it does), the strip's
// arrows (each turns the strip a page) and the rising "-5" of a wrong-tap penalty. Named
// "InGame" in the play scene.
class Ingame : public engine::Layer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<Ingame> create();

    // Minutes and seconds, two digits each ("03:00"); hours are dropped.
    static std::string convertTextTime(int seconds);
    void updateTimeLabel(float secondsLeft);
    void reduceHintLabel(int hintsLeft);
    void setHintButtonDisable();
    void showReduceTimeLabel();  // the "-5" rises and goes
    void showOptions();

    int getNumberOfHint() const { return numberOfHint; }

protected:
    Ingame() = default;
    bool init() override;

private:
    void _onHintTouch(engine::Widget::TouchEventType phase);
    void _pause();
    void _scrollStrip(int pages);
    void _listenForPauseKeys();
    void _useHint();
    PlayScene* _playScene() const;

    engine::Button* hintButton = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Label* hintLabel = nullptr;
    engine::Label* timeLabel = nullptr;
    engine::Label* minusTimeLabel = nullptr;
    Options* options = nullptr;
    int numberOfHint = 0;
};
