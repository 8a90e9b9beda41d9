/*
 * Checks which audio calls the manager holds back and which it passes on. Starting an effect
 * depends on the stored "Sound" switch, and starting or resuming music on "Music"; the other
 * operations tried here go through whatever the switches say. A recording backend stands in for
 * real audio, so each test compares what it asked of the manager with the calls and running
 * effects the backend has noted.
 */
#include "game/services/LuAudioManager.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"

namespace {

class LuAudioManagerTest : public ::testing::Test {
protected:
    engine::Settings& settings() { return *engine::Settings::getInstance(); }
    LuAudioManager& audio() { return *LuAudioManager::getInstance(); }

    // Declared before `recorder`, whose initialiser asks it for the audio backend; members are set
    // up in the order they are declared.
    engine::Harness harness;  // fresh settings store and recording audio
    engine::RecordingAudioBackend* recorder = &harness.audio();
};

}  // namespace

TEST_F(LuAudioManagerTest, EffectsFollowTheSoundSwitchWithOnAsDefault) {
    // A started effect has an id of 1 or more, which leaves 0 free to mean that nothing was
    // played.
    unsigned id = audio().playEffect("sound/tap_button.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(id, 1u) << "absent \"Sound\" means on";
    ASSERT_EQ(recorder->getEffects().count(id), 1u);
    EXPECT_EQ(recorder->getEffects().at(id).name, "sound/tap_button.mp3");

    settings().setBoolForKey("Sound", false);
    EXPECT_EQ(audio().playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f), 0u);
    // Still the one call from before: the refused effect was stopped in the manager and never
    // reached the backend.
    EXPECT_EQ(recorder->countCalls("playEffect"), 1);

    settings().setBoolForKey("Sound", true);  // read again on the very next call
    unsigned looping = audio().playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(looping, 1u);
    EXPECT_TRUE(recorder->getEffects().at(looping).loop);
    // The id that playEffect returned is the handle for stopping a loop, which would otherwise not
    // end by itself.
    audio().stopEffect(looping);
    EXPECT_EQ(recorder->getEffects().count(looping), 0u);
}

TEST_F(LuAudioManagerTest, MusicStartsAndResumesOnlyWhileTheMusicSwitchIsOn) {
    // No "Music" value has been stored yet, so an absent switch counts as on here too.
    audio().playBackgroundMusic("sound/background.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    settings().setBoolForKey("Music", false);
    audio().pauseBackgroundMusic();  // pausing ignores the switch
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // With the switch off the resume is dropped, not remembered: turning the switch on again does
    // not start the music until resume is called once more.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    settings().setBoolForKey("Music", true);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(recorder->countCalls("playMusic"), 1) << "resumed where it paused, not restarted";

    audio().stopBackgroundMusic(true);
    settings().setBoolForKey("Music", false);
    audio().playBackgroundMusic("sound/background.mp3", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The count still stands at the first start, so the second play request did not get past the
    // switch.
    EXPECT_EQ(recorder->countCalls("playMusic"), 1);
}

TEST_F(LuAudioManagerTest, EveryOtherOperationReachesTheEngineUnchanged) {
    const unsigned id = audio().playEffect("sound/hint.mp3", false, 1.5f, -0.25f, 0.5f);
    // Refers into the recorder's list, so its fields have to be read before clearCalls empties
    // that list.
    const engine::AudioCall& started = recorder->getCalls().back();
    EXPECT_EQ(started.pitch, 1.5f);
    EXPECT_EQ(started.pan, -0.25f);
    EXPECT_EQ(started.gain, 0.5f);
    // From here the list holds just the calls made below, so it can be compared with the table
    // entry by entry.
    recorder->clearCalls();

    // The switches off change none of these.
    settings().setBoolForKey("Sound", false);
    settings().setBoolForKey("Music", false);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    audio().stopEffect(id);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().preloadEffect("sound/a.mp3");
    audio().unloadEffect("sound/b.mp3");
    audio().preloadBackgroundMusic("sound/c.mp3");
    EXPECT_TRUE(audio().willPlayBackgroundMusic());  // the preloaded track
    audio().rewindBackgroundMusic();
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().willPlayBackgroundMusic());

    // One row per call, in the order of the calls above. The id is 0 where no single effect is
    // meant, and the flag is true just for stopBackgroundMusic(true). The two
    // willPlayBackgroundMusic questions have no row, because they are not recorded.
    struct Expected {
        const char* operation;
        const char* name;
        unsigned id;
        bool flag;
    } expected[] = {
        {"pauseEffect", "", id, false},
        {"resumeEffect", "", id, false},
        {"stopEffect", "", id, false},
        {"pauseAllEffects", "", 0, false},
        {"resumeAllEffects", "", 0, false},
        {"stopAllEffects", "", 0, false},
        {"preloadEffect", "sound/a.mp3", 0, false},
        {"unloadEffect", "sound/b.mp3", 0, false},
        {"preloadMusic", "sound/c.mp3", 0, false},
        {"rewindMusic", "", 0, false},
        {"stopMusic", "", 0, true},
    };
    const auto& calls = recorder->getCalls();
    // Catches a missing or an extra call, and keeps the index below inside both lists.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, expected[i].operation) << i;
        EXPECT_EQ(calls[i].name, expected[i].name) << expected[i].operation;
        EXPECT_EQ(calls[i].id, expected[i].id) << expected[i].operation;
        EXPECT_EQ(calls[i].flag, expected[i].flag) << expected[i].operation;
    }

    // Releasing the manager shuts the engine's audio down.
    LuAudioManager::destroyInstance();
    EXPECT_EQ(recorder->countCalls("shutDown"), 1);
}
