#pragma once

#include <cstdint>

#include "engine/scene/Scene.h"
#include "game/dialogs/PlayControls.h"

class ClearLevel;
class Ingame;
class ObjectScroll;
class PanZoomLayer;
class Timeout;
class Tutorial;

// One play of one level: the picture, the strip of objects to find, the HUD and the dialogs
// that end or interrupt the play. Its per-frame step runs the clock, the warning sound below
// ten seconds and the two endings (all found, time out). Every way on from a play (replay, next
// level) builds a new scene. The dialogs over it reach it as their `PlayControls`.
class PlayScene : public engine::Scene, public PlayControls {
    friend class engine::TwoPhase;  // create()

public:
    // A plain scene holding one PlayScene of GameData's playing mode and level (empty when the
    // play cannot be built).
    static engine::Ptr<engine::Scene> createScene();
    static engine::Ptr<PlayScene> create();

    // The play that the running scene holds, if it holds one.
    static PlayScene* onScreen();

    // The clock and the warning sound stop and the options dialog shows.
    void pauseGame();
    // The game goes to the background (another app, a hidden page, a phone turned upright): a
    // running clock pauses, so the player comes back to the options dialog and resumes from
    // there. A tutorial, a dialog or an ended play holds the clock already and stays as it is.
    void pauseForBackground();
    // Nothing once the play has ended, so a dialog's hide on the way out cannot start an ended
    // play's clock (or its ending) again.
    void resumeGame() override;
    void replayGame() override;
    void ResetRemainingTime() override;
    void playNextLevel() override;
    // A wrong-tap penalty; the clock may go below zero, and the next frame then ends the play.
    void reduceTime();

    float getRemainingTime() const { return remainingTime; }
    bool isEnded() const { return ended; }  // cleared or timed out

    void update(float dt) override;

protected:
    PlayScene() = default;
    bool init() override;

private:
    void _stopDangerSound();
    void _clearLevel();
    void _timeOut();

    Ingame* ingame = nullptr;
    PanZoomLayer* panZoomLayer = nullptr;
    ObjectScroll* objectScroll = nullptr;
    ClearLevel* clearLevel = nullptr;
    Timeout* timeout = nullptr;
    Tutorial* tutorial = nullptr;
    float remainingTime = 0;
    uint32_t dangerSoundId = 0;
    bool isDangerPlaying = false;
    bool ended = false;
};
