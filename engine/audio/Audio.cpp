/*
 * Checks what the game passes in and forwards it to the installed backend, which does the actual
 * work and holds the playback state. Calls that take a sound name stop here with a warning when it
 * is empty, calls that take an effect id stop here when it is 0, and playEffect brings its numbers
 * into range. `_backend` is set from construction on and is not left null, so the methods use it
 * without a check.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// NaN needs its own branch because std::clamp would hand it back unchanged. With the pitch limits,
// 9 becomes 4 and NaN becomes the fallback 1.
float _clampOr(float value, float low, float high, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

bool _namePresent(const std::string& name, const char* operation) {
    if (!name.empty())
        return true;
    logAt(LogLevel::WARNING, "Audio", "%s: no sound name given", operation);
    return false;
}

}  // namespace

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

Audio::Audio() : _backend(std::make_unique<RecordingAudioBackend>()) {}

// The old backend is destroyed by the assignment, so a pointer taken earlier from getBackend
// dangles afterwards.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend->shutDown();
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

void Audio::preloadBackgroundMusic(const std::string& name) {
    if (_namePresent(name, "preloadBackgroundMusic"))
        _backend->preloadMusic(name);
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    if (_namePresent(name, "playBackgroundMusic"))
        _backend->playMusic(name, loop);
}

void Audio::stopBackgroundMusic(bool releaseData) {
    _backend->stopMusic(releaseData);
}
void Audio::pauseBackgroundMusic() {
    _backend->pauseMusic();
}
void Audio::resumeBackgroundMusic() {
    _backend->resumeMusic();
}
void Audio::rewindBackgroundMusic() {
    _backend->rewindMusic();
}
bool Audio::willPlayBackgroundMusic() const {
    return _backend->willPlayMusic();
}
bool Audio::isBackgroundMusicPlaying() const {
    return _backend->isMusicPlaying();
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (!_namePresent(name, "playEffect"))
        return 0;
    return _backend->playEffect(name, loop, _clampOr(pitch, 0.25f, 4.0f, 1.0f),
                                _clampOr(pan, -1.0f, 1.0f, 0.0f), _clampOr(gain, 0.0f, 1.0f, 1.0f));
}

void Audio::pauseEffect(unsigned id) {
    if (id != 0)
        _backend->pauseEffect(id);
}

void Audio::resumeEffect(unsigned id) {
    if (id != 0)
        _backend->resumeEffect(id);
}

void Audio::stopEffect(unsigned id) {
    if (id != 0)
        _backend->stopEffect(id);
}

void Audio::pauseAllEffects() {
    _backend->pauseAllEffects();
}
void Audio::resumeAllEffects() {
    _backend->resumeAllEffects();
}
void Audio::stopAllEffects() {
    _backend->stopAllEffects();
}

void Audio::preloadEffect(const std::string& name) {
    if (_namePresent(name, "preloadEffect"))
        _backend->preloadEffect(name);
}

void Audio::unloadEffect(const std::string& name) {
    if (_namePresent(name, "unloadEffect"))
        _backend->unloadEffect(name);
}

// The backend stays installed, so later calls still reach an object.
void Audio::end() {
    _backend->shutDown();
}

}  // namespace engine
