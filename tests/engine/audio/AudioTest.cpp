/*
 * Checks the audio facility by placing a recording backend behind it and reading back what reached
 * that backend. Tests call the Audio singleton, then compare its answers with the recorder's
 * music, effects and call list. The singleton outlives a single test, so the fixture installs a
 * new backend before each one. An empty call list therefore means that Audio turned a request away
 * itself.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/audio/RecordingAudioBackend.h"

using engine::Audio;
using engine::RecordingAudioBackend;

namespace {

class RuntimeAudio : public testing::Test {
protected:
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    void SetUp() override {
        auto backend = std::make_unique<RecordingAudioBackend>();
        recorder = backend.get();
        audio->setBackend(std::move(backend));
    }

    Audio* audio = Audio::getInstance();
    // Not owned: Audio holds the backend, so this is good only until the next setBackend().
    RecordingAudioBackend* recorder = nullptr;
};

}  // namespace

// Two answers are tracked separately: whether a track is loaded and whether it is sounding.
// Preloading sets only the first, pausing clears only the second, and stopping clears the first
// only when its argument asks for release.
TEST_F(RuntimeAudio, MusicChannelFollowsPlayPauseResumeStop) {
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    audio->preloadBackgroundMusic("sound/background.mp3");
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sound/background.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(recorder->getMusic().loop);

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->rewindBackgroundMusic();
    EXPECT_EQ(recorder->countCalls("rewindMusic"), 1);

    audio->stopBackgroundMusic(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic());  // kept loaded
    audio->resumeBackgroundMusic();                 // a stopped track does not resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
}

TEST_F(RuntimeAudio, EffectsAreAddressedByTheirOwnIds) {
    // The arguments after the name are loop, pitch, pan and gain.
    const unsigned tap = audio->playEffect("sound/tap_button.mp3", false, 1.0f, 0.0f, 1.0f);
    const unsigned danger = audio->playEffect("sound/danger.mp3", true, 1.0f, 0.0f, 1.0f);
    EXPECT_GE(tap, 1u);
    EXPECT_GE(danger, 1u);
    EXPECT_NE(tap, danger);

    audio->pauseEffect(danger);
    // at() throws for an unknown id, so an effect dropped by mistake also fails here.
    EXPECT_TRUE(recorder->getEffects().at(danger).paused);
    EXPECT_FALSE(recorder->getEffects().at(tap).paused);
    audio->resumeEffect(danger);
    EXPECT_FALSE(recorder->getEffects().at(danger).paused);

    audio->stopEffect(danger);
    EXPECT_EQ(recorder->getEffects().count(danger), 0u);
    EXPECT_EQ(recorder->getEffects().count(tap), 1u);
    audio->stopEffect(danger);  // a stopped id is harmless

    audio->pauseAllEffects();
    EXPECT_TRUE(recorder->getEffects().at(tap).paused);
    audio->resumeAllEffects();
    EXPECT_FALSE(recorder->getEffects().at(tap).paused);
    audio->stopAllEffects();
    EXPECT_TRUE(recorder->getEffects().empty());
}

TEST_F(RuntimeAudio, IdZeroMeansNothingStartedAndIsIgnored) {
    audio->playEffect("sound/hint.mp3");
    // Clears the record of the play above, so that the list shows only what the id 0 requests pass
    // on.
    recorder->clearCalls();
    audio->pauseEffect(0);
    audio->resumeEffect(0);
    audio->stopEffect(0);
    EXPECT_TRUE(recorder->getCalls().empty());
    // The running effect is untouched, so 0 does not stand for all effects either.
    EXPECT_EQ(recorder->getEffects().size(), 1u);
}

TEST_F(RuntimeAudio, UnloadingASoundStopsItsEffects) {
    audio->preloadEffect("sound/earn_item.mp3");
    EXPECT_EQ(recorder->getPreloadedEffects().count("sound/earn_item.mp3"), 1u);
    audio->playEffect("sound/earn_item.mp3", true);
    const unsigned other = audio->playEffect("sound/hint.mp3", true);
    // Unloading must drop both the preloaded entry and the playing loop, while the other sound
    // plays on.
    audio->unloadEffect("sound/earn_item.mp3");
    EXPECT_TRUE(recorder->getPreloadedEffects().empty());
    // Ends the test on a mismatch, since begin() of an empty container must not be dereferenced.
    ASSERT_EQ(recorder->getEffects().size(), 1u);
    EXPECT_EQ(recorder->getEffects().begin()->first, other);
}

// Pitch is held to 0.25..4, pan to −1..1 and gain to 0..1, so (10, 3, 2) becomes (4, 1, 1). NaN
// fails every ordering comparison and can slip through a plain clamp, so it needs its own
// handling: it turns into the neutral 1, 0, 1.
TEST_F(RuntimeAudio, ArgumentsOutsideTheirRangeAreBroughtIntoIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},  // the game's usual arguments pass unchanged
        {0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f}, {10.0f, 3.0f, 2.0f, 4.0f, 1.0f, 1.0f},
        {0.0f, -3.0f, -1.0f, 0.25f, -1.0f, 0.0f}, {nan, nan, nan, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        audio->playEffect("sound/tap_button.mp3", false, c.pitch, c.pan, c.gain);
        // Relies on the play being the last call recorded, and is fetched anew in each round.
        const engine::AudioCall& call = recorder->getCalls().back();
        EXPECT_EQ(call.pitch, c.wantPitch);
        EXPECT_EQ(call.pan, c.wantPan);
        EXPECT_EQ(call.gain, c.wantGain);
    }
}

TEST_F(RuntimeAudio, AMissingNameStartsNothingAndSaysSo) {
    engine::LogCapture log;
    // 0 is the id for nothing started, which the pause, resume and stop calls ignore, so a caller
    // may pass it on unchecked.
    EXPECT_EQ(audio->playEffect(""), 0u);
    audio->playBackgroundMusic("", true);
    EXPECT_TRUE(recorder->getCalls().empty());
    EXPECT_TRUE(log.contains("playEffect: no sound name given"));
}

TEST_F(RuntimeAudio, EndAndBackendChangeShutTheOldSoundDown) {
    audio->playBackgroundMusic("sound/background.mp3", true);
    audio->playEffect("sound/danger.mp3", true);
    // The backend is shut down but stays in place, which is why the recorder can still be read
    // below.
    audio->end();
    EXPECT_EQ(recorder->countCalls("shutDown"), 1);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    EXPECT_TRUE(recorder->getEffects().empty());

    // The facility keeps working after a shut-down.
    EXPECT_GE(audio->playEffect("sound/tap_button.mp3"), 1u);

    // The recorder pointer must not be used from here on, so the checks go through the new
    // backend.
    audio->setBackend(nullptr);  // a fresh recording backend in place of the old one
    // The cast gives null for another backend type, and the assertion then stops the test before
    // the pointer is used.
    auto* fresh = dynamic_cast<RecordingAudioBackend*>(audio->getBackend());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->getEffects().empty());
}
