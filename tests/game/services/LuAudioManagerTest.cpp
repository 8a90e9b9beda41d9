#include "game/services/LuAudioManager.h"

#include <gtest/gtest.h>

#include "engine/runtime/RecordingAudioBackend.h"
#include "engine/runtime/Settings.h"
#include "engine/testing/Harness.h"

namespace {

class LuAudioManagerTest : public ::testing::Test {
protected:
    engine::Settings& settings() { return *engine::Settings::getInstance(); }
    LuAudioManager& audio() { return *LuAudioManager::getInstance(); }

    engine::Harness harness;  // fresh settings store and recording audio
    engine::RecordingAudioBackend* recorder = &harness.audio();
};

}  // namespace

TEST_F(LuAudioManagerTest, EffectsFollowTheSoundSwitchWithOnAsDefault) {
    unsigned id = audio().playEffect("sound/tap_button.mp3", false, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(id, 1u) << "absent \"Sound\" means on";
    ASSERT_EQ(recorder->getEffects().count(id), 1u);
    EXPECT_EQ(recorder->getEffects().at(id).name, "sound/tap_button.mp3");

    settings().setBoolForKey("Sound", false);
    EXPECT_EQ(audio().playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(recorder->countCalls("playEffect"), 1);

    settings().setBoolForKey("Sound", true);  // read again on the very next call
    unsigned looping = audio().playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(looping, 1u);
    EXPECT_TRUE(recorder->getEffects().at(looping).loop);
    audio().stopEffect(looping);
    EXPECT_EQ(recorder->getEffects().count(looping), 0u);
}

TEST_F(LuAudioManagerTest, MusicStartsAndResumesOnlyWhileTheMusicSwitchIsOn) {
    audio().playBackgroundMusic("sound/background.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    settings().setBoolForKey("Music", false);
    audio().pauseBackgroundMusic();  // pausing ignores the switch
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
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
    EXPECT_EQ(recorder->countCalls("playMusic"), 1);
}
