#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/services/LuSingleton.h"

// The one way the game plays sound: effects only while "Sound" is on, music started or resumed
// only while "Music" is on. Both switches are read from the settings store on every call.
class LuAudioManager : public engine::Ref, public LuSingleton<LuAudioManager> {
public:
    void init() {}

    // Returns the engine's effect id, or 0 when "Sound" is off and nothing was started.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    // Once, at its own pitch, centred and at full gain: every effect of the game but the warning
    // loop.
    unsigned playEffect(const std::string& path) {
        return playEffect(path, false, 1.0f, 0.0f, 1.0f);
    }
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic(bool releaseData);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();

private:
    friend class LuSingleton<LuAudioManager>;

    LuAudioManager() = default;
    ~LuAudioManager() override;  // ends the engine's audio

    static bool _soundOn();
    static bool _musicOn();
};
