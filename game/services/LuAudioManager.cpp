/*
 * Passes sound requests on to the engine's audio and holds back those the player's settings
 * forbid. The switches are tested where sound starts, and for music also where it resumes;
 * stopping, pausing and preloading go straight through. No state is kept here, so a changed
 * setting counts from the next call but does not silence what is already playing.
 */
#include "game/services/LuAudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/storage/Settings.h"

using engine::Audio;

LuAudioManager::~LuAudioManager() {
    // Ends the engine's shared audio as a whole, not just the sounds started from here.
    Audio::getInstance()->end();
}

bool LuAudioManager::_soundOn() {
    // Until the setting has been stored, sound counts as on.
    return engine::Settings::getInstance()->getBoolForKey("Sound", true);
}

bool LuAudioManager::_musicOn() {
    return engine::Settings::getInstance()->getBoolForKey("Music", true);
}

unsigned LuAudioManager::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    if (!_soundOn())
        return 0;
    return Audio::getInstance()->playEffect(path, loop, pitch, pan, gain);
}

void LuAudioManager::pauseEffect(unsigned id) {
    Audio::getInstance()->pauseEffect(id);
}
void LuAudioManager::pauseAllEffects() {
    Audio::getInstance()->pauseAllEffects();
}
void LuAudioManager::resumeEffect(unsigned id) {
    Audio::getInstance()->resumeEffect(id);
}
void LuAudioManager::resumeAllEffects() {
    Audio::getInstance()->resumeAllEffects();
}
// Not tied to the switch, so a loop started earlier can still be stopped after "Sound" is turned
// off.
void LuAudioManager::stopEffect(unsigned id) {
    Audio::getInstance()->stopEffect(id);
}
void LuAudioManager::stopAllEffects() {
    Audio::getInstance()->stopAllEffects();
}
void LuAudioManager::preloadEffect(const std::string& path) {
    Audio::getInstance()->preloadEffect(path);
}
void LuAudioManager::unloadEffect(const std::string& path) {
    Audio::getInstance()->unloadEffect(path);
}

void LuAudioManager::preloadBackgroundMusic(const std::string& path) {
    Audio::getInstance()->preloadBackgroundMusic(path);
}

void LuAudioManager::playBackgroundMusic(const std::string& path, bool loop) {
    if (_musicOn())
        Audio::getInstance()->playBackgroundMusic(path, loop);
}

void LuAudioManager::stopBackgroundMusic(bool releaseData) {
    Audio::getInstance()->stopBackgroundMusic(releaseData);
}
void LuAudioManager::pauseBackgroundMusic() {
    Audio::getInstance()->pauseBackgroundMusic();
}

void LuAudioManager::resumeBackgroundMusic() {
    // Music paused before "Music" was turned off stays paused.
    if (_musicOn())
        Audio::getInstance()->resumeBackgroundMusic();
}

void LuAudioManager::rewindBackgroundMusic() {
    Audio::getInstance()->rewindBackgroundMusic();
}
bool LuAudioManager::willPlayBackgroundMusic() {
    return Audio::getInstance()->willPlayBackgroundMusic();
}
bool LuAudioManager::isBackgroundMusicPlaying() {
    return Audio::getInstance()->isBackgroundMusicPlaying();
}
