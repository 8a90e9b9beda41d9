#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The simple audio facility: one background-music channel and any number of effects by id.
// The backend is chosen at start-up (SDL2_mixer on the desktop, recording in headless runs and
// tests); until one is installed a recording backend plays nothing. Main thread only.
class Audio {
public:
    static Audio* getInstance();

    // Replaces the backend; the old one is shut down first. Null installs a recording backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;

    // pitch: playback speed factor (0.25..4), pan: -1 left .. 1 right, gain: 0..1.
    // Returns an id >= 1, or 0 when nothing was started. An id of 0 is ignored by every call.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);

    // Shut-down: stops all sound and frees the device and every loaded sound.
    void end();

private:
    Audio();

    std::unique_ptr<AudioBackend> _backend;
};

}  // namespace engine
