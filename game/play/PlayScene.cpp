/*
 * Runs a play from building to ending. init() stacks the picture, the strip, the HUD and the
 * dialogs, and the scheduled update() is the clock: pausing and resuming unschedule and schedule
 * it. Each frame takes time off, starts the warning sound when due and checks for the two endings.
 * An ending sets `ended`, stops the clock and runs a sequence that shows its dialog and then the
 * interstitial; from then on pauseGame() and resumeGame() do nothing.
 */
#include "game/play/PlayScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "game/ads/LuAdsManager.h"
#include "game/app/SceneChange.h"
#include "game/dialogs/ClearLevel.h"
#include "game/dialogs/Timeout.h"
#include "game/dialogs/Tutorial.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "game/play/Ingame.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PlayPictures.h"
#include "game/services/LuAudioManager.h"

namespace {

constexpr float kDangerBelowSeconds = 10.0f;
constexpr float kClearSoundDelay = 1.0f;
constexpr float kInterstitialDelay = 1.6f;
constexpr float kReloadDelay = 0.5f;

// An interstitial once the ending's dialog is up, and the next one asked for after it.
engine::Ptr<engine::Sequence> _interstitials() {
    // After a time out the ad comes at 1.6 seconds and the next load at 2.1; after a clear, whose
    // dialog waits a second, at 2.6 and 3.1.
    return engine::Sequence::create(
        engine::DelayTime::create(kInterstitialDelay),
        engine::CallFunc::create([] { LuAdsManager::getInstance()->showInterstitial(); }),
        engine::DelayTime::create(kReloadDelay),
        engine::CallFunc::create([] { LuAdsManager::getInstance()->loadInterstitial(); }));
}

}  // namespace

engine::Ptr<engine::Scene> PlayScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto play = create())
        scene->addChild(play);
    return scene;
}

engine::Ptr<PlayScene> PlayScene::create() {
    return engine::TwoPhase::create<PlayScene>();
}

bool PlayScene::init() {
    if (!engine::Scene::init())
        return false;
    PlayPictures::getInstance()->stop();
    GameData* data = GameData::getInstance();
    remainingTime = data->getPlayTime();
    isDangerPlaying = false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    // Each layer is added on top of those before it. The members are plain pointers to children
    // the scene holds, and stay null where create() fails.
    if (auto layer = PanZoomLayer::create()) {
        // Bounds before scale: they set the smallest scale, which setScale() then clamps to.
        layer->setPanBoundsRect({-visible.width, -visible.height, visible.width, visible.height});
        layer->setScale(1.0f);
        layer->setName("PanZoomLayer");
        addChild(layer);
        panZoomLayer = layer.get();
    }
    if (auto layer = ObjectScroll::create()) {
        layer->setPosition(0, 0);
        layer->setName("ObjectScroll");
        addChild(layer);
        objectScroll = layer.get();
    }
    if (auto layer = Ingame::create()) {
        layer->setPosition(0, 0);
        layer->setName("InGame");
        addChild(layer);
        ingame = layer.get();
    }
    if (auto dialog = ClearLevel::create()) {
        dialog->setPosition(0, 0);
        addChild(dialog);
        clearLevel = dialog.get();
    }
    if (auto dialog = Timeout::create()) {
        dialog->setPosition(0, 0);
        addChild(dialog);
        timeout = dialog.get();
    }
    if (auto overlay = Tutorial::create()) {
        overlay->setPosition(0, 0);
        addChild(overlay);
        tutorial = overlay.get();
    }

    // The tutorial holds the clock on the first play ever; it resumes the play as it leaves.
    if (data->isLoadedFirstTime() || !tutorial) {
        // Without a tutorial there is nothing to resume the play later, so the clock starts here.
        scheduleUpdate();
    } else {
        tutorial->show();
        data->setLoaded();
    }
    // Last, when the layers hold the textures they use: earlier it would throw out preloaded
    // pictures before the build took them.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    return true;
}

void PlayScene::update(float dt) {
    engine::Scene::update(dt);
    remainingTime -= dt;
    // A wrong tap may jump past the limit, say from 12 to 7, so this tests for being below it and
    // not for the crossing.
    if (remainingTime < kDangerBelowSeconds && !isDangerPlaying) {
        dangerSoundId =
            LuAudioManager::getInstance()->playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f);
        // With sound off nothing started: it is tried again next frame.
        isDangerPlaying = dangerSoundId != 0;
    }
    // At zero or below the label is left alone, so it is not given a negative time here.
    if (remainingTime > 0 && ingame)
        ingame->updateTimeLabel(remainingTime);
    // The last find wins over the clock running out in the same frame: only one ending runs.
    if (objectScroll && objectScroll->getRemainingSprite() <= 0)
        _clearLevel();
    else if (remainingTime <= 0)
        _timeOut();
}

void PlayScene::_stopDangerSound() {
    if (dangerSoundId != 0)
        LuAudioManager::getInstance()->stopEffect(dangerSoundId);
    // Lets update() start the sound again: after a pause at 6 seconds it returns on the first
    // frame of the resumed clock.
    isDangerPlaying = false;
}

void PlayScene::_timeOut() {
    ended = true;
    unscheduleUpdate();
    _stopDangerSound();
    Timeout* dialog = timeout;
    runAction(engine::Sequence::create(engine::CallFunc::create([dialog] {
                                           if (dialog)
                                               dialog->show();
                                           LuAudioManager::getInstance()->playEffect(
                                               "sound/gameover.mp3");
                                       }),
                                       _interstitials()));
    // The clock has stopped, so this restarts nothing: getRemainingTime() gives the full play time
    // again instead of zero or less.
    remainingTime = GameData::getInstance()->getPlayTime();
}

void PlayScene::_clearLevel() {
    ended = true;
    unscheduleUpdate();
    _stopDangerSound();
    if (!clearLevel)
        return;  // nothing to tell the stars or to lead on
    // The stars come from the time left, so setStar() goes before getStar(). The result is
    // recorded at once, not with the delayed dialog, so leaving within that second does not skip
    // it.
    clearLevel->setStar(remainingTime);
    const int stars = clearLevel->getStar();
    GameData* data = GameData::getInstance();
    data->recordClear(stars, data->getPlayingLevel());
    ClearLevel* dialog = clearLevel;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kClearSoundDelay), engine::CallFunc::create([dialog] {
            LuAudioManager::getInstance()->playEffect("sound/clearlevel.mp3");
            dialog->show();
        }),
        _interstitials()));
}

PlayScene* PlayScene::onScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return nullptr;
    // createScene() puts the play one level down, so looking at the direct children is enough.
    for (const auto& child : scene->getChildren()) {
        if (auto* play = dynamic_cast<PlayScene*>(child.get()))
            return play;
    }
    return nullptr;
}

void PlayScene::pauseForBackground() {
    if (isUpdateScheduled())
        pauseGame();
}

void PlayScene::pauseGame() {
    if (ended)
        return;
    _stopDangerSound();
    unscheduleUpdate();
    if (ingame)
        ingame->showOptions();
}

void PlayScene::resumeGame() {
    if (!ended)
        scheduleUpdate();
}

void PlayScene::replayGame() {
    remainingTime = GameData::getInstance()->getPlayTime();
    SceneChange::to(Screen::Play);
}

void PlayScene::ResetRemainingTime() {
    remainingTime = GameData::getInstance()->getPlayTime();
}

void PlayScene::playNextLevel() {
    GameData* data = GameData::getInstance();
    if (data->getPlayingLevel() >= LevelTables::kLastLevel)
        return;
    // Set before the change, since the new play is built from GameData's level.
    data->setPlayingLevel(data->getPlayingLevel() + 1);
    SceneChange::to(Screen::Play);
}

void PlayScene::reduceTime() {
    remainingTime -= GameData::getInstance()->getMinusTimePerWrongClick();
}
