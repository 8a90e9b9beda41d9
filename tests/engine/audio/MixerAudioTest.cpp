/*
 * Runs the SDL mixer backend on SDL's dummy audio driver, so playback, channel handling and
 * failure paths can be checked without a sound card. Every test starts with a fresh temporary
 * folder holding a generated tone, the engine's resource root pointed at that folder, and a newly
 * opened backend. The checks read returned ids, playing states and log lines, not the sound
 * itself.
 */
#include "engine/audio/sdl/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/testing/TempDir.h"

using engine::MixerAudioBackend;
namespace fs = std::filesystem;

namespace {

// A real sound file: one second of a 440 Hz tone, 16-bit mono PCM.
void writeToneWav(const fs::path& path) {
    // One second of sound needs as many samples as the rate, so the data comes to 22050 * 2 =
    // 44100 bytes.
    const uint32_t rate = 22050, samples = rate;
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // Both helpers copy the value's bytes in host order, which matches the little-endian fields of
    // a WAV file on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = samples * 2;
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 44100 of
    // data give 44136.
    out.write("RIFF", 4), u32(out, 36 + bytes), out.write("WAVEfmt ", 8);
    u32(out, 16), u16(out, 1), u16(out, 1), u32(out, rate), u32(out, rate * 2), u16(out, 2);
    u16(out, 16), out.write("data", 4), u32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

class RuntimeMixerAudio : public testing::Test {
protected:
    void SetUp() override {
        writeToneWav(dir / "tone.wav");
        engine::Files::getInstance()->setResourceRoot(dir.string());
        backend = MixerAudioBackend::create("dummy");
        ASSERT_NE(backend, nullptr) << "SDL2_mixer did not open the dummy audio driver";
    }
    // Closes the backend while the temporary folder still exists, since the members are destroyed
    // only after this.
    void TearDown() override { backend.reset(); }

    // Must stay above `dir`, which is initialised from it.
    engine::TempDir temp{"hs-mixer"};
    const fs::path dir = temp.root();
    const std::string wav = "tone.wav";  // found through the resource root
    std::unique_ptr<engine::AudioBackend> backend;
};

}  // namespace

TEST_F(RuntimeMixerAudio, PlaysAnMp3TrackOnTheMusicChannel) {
    const std::string mp3 = "tone.mp3";
    // The single quotes keep a temporary path with spaces as one shell argument.
    const std::string encode =
        "lame --quiet '" + (dir / wav).string() + "' '" + (dir / mp3).string() + "'";
    ASSERT_EQ(std::system(encode.c_str()), 0) << "lame (installed by scripts/setup) is missing";

    backend->preloadMusic(mp3);
    EXPECT_TRUE(backend->willPlayMusic());
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->playMusic(mp3, true);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    backend->rewindMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    // Stopping with false keeps the track loaded, so willPlayMusic stays true; stopping with true
    // lets it go.
    backend->stopMusic(false);
    EXPECT_FALSE(backend->isMusicPlaying());
    EXPECT_TRUE(backend->willPlayMusic());
    backend->stopMusic(true);
    EXPECT_FALSE(backend->willPlayMusic());
}

TEST_F(RuntimeMixerAudio, EffectsGetDistinctIdsAtAnyPitchPanAndGain) {
    // Pitch alternates between 1.5 and 1.0 while pan climbs from -1.0 to 0.95 in steps of 0.05.
    std::vector<unsigned> ids;
    // More looping effects than the first allotment of channels: the mixer grows its channels.
    for (int i = 0; i < 40; ++i)
        ids.push_back(backend->playEffect(wav, true, i % 2 ? 1.0f : 1.5f, -1.0f + i / 20.0f, 0.5f));
    for (size_t i = 0; i < ids.size(); ++i) {
        // Zero is the answer for an effect that did not start, so a real id begins at 1.
        EXPECT_GE(ids[i], 1u);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
    backend->pauseEffect(ids[0]);
    backend->resumeEffect(ids[0]);
    backend->stopEffect(ids[0]);
    backend->stopEffect(ids[0]);  // stopping twice is harmless
    backend->pauseAllEffects();
    backend->resumeAllEffects();
    // Unloading a sound that is still playing stops it first (the sanitizer sees any misuse).
    backend->unloadEffect(wav);
    EXPECT_GE(backend->playEffect(wav, false, 0.5f, 0.0f, 1.0f), 1u);  // loads afresh
    backend->stopAllEffects();
}

TEST_F(RuntimeMixerAudio, UnreadableSoundsStartNothing) {
    // Has to exist before the failing calls, because their log lines are checked at the end.
    engine::LogCapture log;
    const std::string garbage = "garbage.mp3";
    std::ofstream(dir / garbage) << "not a sound";
    EXPECT_EQ(backend->playEffect("absent.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playEffect(garbage, false, 1, 0, 1), 0u);
    backend->playMusic(garbage, false);
    EXPECT_FALSE(backend->willPlayMusic());
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_TRUE(log.contains("unreadable"));
}

TEST_F(RuntimeMixerAudio, ReopensTheDeviceAfterAShutDown) {
    backend->playMusic(wav, true);
    backend->shutDown();
    EXPECT_FALSE(backend->willPlayMusic());
    EXPECT_FALSE(backend->isMusicPlaying());
    // No explicit reopen is needed: playing an effect after the shutdown must bring the device
    // back by itself.
    EXPECT_GE(backend->playEffect(wav, false, 1, 0, 1), 1u);
}
