/*
 * Logs each operation with its arguments, then updates a small model of the music track, the
 * effects and the preloaded names. The log and the model are separate: a call that changes
 * nothing, such as pausing an unknown id, is still logged, and clearing the log leaves the model
 * alone. No sound file is looked up, so any name counts as loadable.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

namespace engine {

void RecordingAudioBackend::_record(const char* operation, const std::string& name, unsigned id,
                                    bool flag) {
    _calls.push_back({operation, name, id, flag});
}

int RecordingAudioBackend::countCalls(const std::string& operation) const {
    return static_cast<int>(std::count_if(_calls.begin(), _calls.end(), [&](const AudioCall& c) {
        return c.operation == operation;
    }));
}

// There is one music slot, so preloading another track replaces the current one and clears its
// flags. Preloading the current track leaves it playing.
void RecordingAudioBackend::preloadMusic(const std::string& name) {
    _record("preloadMusic", name);
    if (name != _music.name)
        _music = {name};
}

void RecordingAudioBackend::playMusic(const std::string& name, bool loop) {
    _record("playMusic", name, 0, loop);
    _music = {name, loop, true, false};
}

// Without releaseData the name stays, so willPlayMusic still returns true after the stop.
void RecordingAudioBackend::stopMusic(bool releaseData) {
    _record("stopMusic", {}, 0, releaseData);
    _music.playing = _music.paused = false;
    if (releaseData)
        _music.name.clear();
}

void RecordingAudioBackend::pauseMusic() {
    _record("pauseMusic");
    if (_music.playing)
        _music.paused = true;
}

void RecordingAudioBackend::resumeMusic() {
    _record("resumeMusic");
    _music.paused = false;
}

void RecordingAudioBackend::rewindMusic() {
    _record("rewindMusic");
}

unsigned RecordingAudioBackend::playEffect(const std::string& name, bool loop, float pitch,
                                           float pan, float gain) {
    const unsigned id = _nextId++;
    if (_nextId == 0)
        _nextId = 1;  // 0 means "nothing started", so it is never handed out
    // Pushed directly because _record has no parameters for pitch, pan and gain.
    _calls.push_back({"playEffect", name, id, loop, pitch, pan, gain});
    _effects[id] = {name, loop, pitch, pan, gain, false};
    return id;
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    _record("pauseEffect", {}, id);
    if (auto it = _effects.find(id); it != _effects.end())
        it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    _record("resumeEffect", {}, id);
    if (auto it = _effects.find(id); it != _effects.end())
        it->second.paused = false;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    _record("stopEffect", {}, id);
    _effects.erase(id);
}

void RecordingAudioBackend::_setPausedAll(bool paused) {
    for (auto& [id, effect] : _effects)
        effect.paused = paused;
}

void RecordingAudioBackend::pauseAllEffects() {
    _record("pauseAllEffects");
    _setPausedAll(true);
}

void RecordingAudioBackend::resumeAllEffects() {
    _record("resumeAllEffects");
    _setPausedAll(false);
}

void RecordingAudioBackend::stopAllEffects() {
    _record("stopAllEffects");
    _effects.clear();
}

void RecordingAudioBackend::preloadEffect(const std::string& name) {
    _record("preloadEffect", name);
    _preloaded.insert(name);
}

// Playing effects with this name go too, whether or not it was ever preloaded.
void RecordingAudioBackend::unloadEffect(const std::string& name) {
    _record("unloadEffect", name);
    _preloaded.erase(name);
    std::erase_if(_effects, [&](const auto& entry) { return entry.second.name == name; });
}

// The log and `_nextId` survive, so the shut-down itself can be seen in the log and ids continue
// from where they were.
void RecordingAudioBackend::shutDown() {
    _record("shutDown");
    _music = {};
    _effects.clear();
    _preloaded.clear();
}

}  // namespace engine
