#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One call that reached the backend, with the arguments it carried.
struct AudioCall {
    std::string operation;  // the backend operation's name, e.g. "playEffect"
    std::string name;       // sound name, when the operation takes one
    unsigned id = 0;        // effect id: the one passed, or for playEffect the one returned
    bool flag = false;      // loop (playMusic, playEffect) or releaseData (stopMusic)
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
};

struct RecordedMusic {
    std::string name;  // the loaded track; empty when none
    bool loop = false;
    bool playing = false;  // started and not stopped (a paused track is still playing)
    bool paused = false;
};

struct RecordedEffect {
    std::string name;
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    bool paused = false;
};

// Plays nothing: keeps every call and the state that real playback would be in, for headless
// runs and tests. Effects stay listed until stopped, since nothing ever finishes playing.
class RecordingAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return _music.playing && !_music.paused; }
    bool willPlayMusic() const override { return !_music.name.empty(); }

    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& name) override;
    void unloadEffect(const std::string& name) override;
    void shutDown() override;

    const std::vector<AudioCall>& getCalls() const { return _calls; }
    int countCalls(const std::string& operation) const;
    void clearCalls() { _calls.clear(); }
    const RecordedMusic& getMusic() const { return _music; }
    const std::map<unsigned, RecordedEffect>& getEffects() const { return _effects; }
    const std::set<std::string>& getPreloadedEffects() const { return _preloaded; }

private:
    void _record(const char* operation, const std::string& name = {}, unsigned id = 0,
                 bool flag = false);
    void _setPausedAll(bool paused);

    std::vector<AudioCall> _calls;
    RecordedMusic _music;
    std::map<unsigned, RecordedEffect> _effects;
    std::set<std::string> _preloaded;
    unsigned _nextId = 1;
};

}  // namespace engine
