#pragma once

#include <string>

namespace engine {

// What a sound backend does for the audio facility. Names are resource names as the game passes
// them; ids come from the backend and are never 0. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& name) = 0;
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    virtual bool isMusicPlaying() const = 0;  // started and not paused
    virtual bool willPlayMusic() const = 0;   // a track is loaded, playing or not

    // Returns the new effect's id, or 0 when nothing could be started.
    virtual unsigned playEffect(const std::string& name, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void unloadEffect(const std::string& name) = 0;  // stops the effects that use it

    // Stops everything and frees every sound and the device; a later call starts afresh.
    virtual void shutDown() = 0;
};

}  // namespace engine
