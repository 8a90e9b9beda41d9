/*
 * Plays music and effects through SDL2_mixer. The device opens on first need. A request for an
 * effect goes from its name to a decoded chunk kept in memory, then to a pitched copy if needed,
 * and last to an idle mixer channel. Music has a single slot holding one track and its file
 * handle. Effect ids are looked up in a table that runs parallel to the mixer's channels, so a
 * call for an effect that has ended does nothing. Shutting down empties these stores, and a later
 * load or play opens the device again.
 */
#include "engine/audio/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

class MixerAudio : public AudioBackend {
public:
    explicit MixerAudio(std::string driver) : _driver(std::move(driver)) {}
    ~MixerAudio() override { shutDown(); }
    // Lets the factory learn at once whether a device can be had, before a sound is asked for.
    bool open() { return _ensureOpen(); }

    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    bool willPlayMusic() const override { return _music != nullptr; }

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

private:
    // An effect played at another pitch: a resampled copy that lives while its channel plays it.
    struct PitchedSound {
        std::vector<Sint16> samples;
        // Points into the samples, which therefore must not be resized once this is set.
        Mix_Chunk* chunk = nullptr;
        ~PitchedSound();
    };
    struct Channel {
        // Stays after the effect ends, so a match alone does not prove that it is still playing.
        unsigned id = 0;   // effect id last started here
        std::string name;  // its sound
        // Held until the next effect starts on this channel or the backend shuts down.
        std::unique_ptr<PitchedSound> pitched;
    };

    bool _ensureOpen();
    bool _openDevice(const char* forcedDriver);
    std::string _resolve(const std::string& name) const;
    Mix_Chunk* _loadChunk(const std::string& name);
    bool _loadMusic(const std::string& name);
    void _releaseMusic();
    std::unique_ptr<PitchedSound> _resample(const Mix_Chunk& chunk, float pitch) const;
    int _freeChannel();                 // -1 when every channel is busy and no more can be had
    int _channelOf(unsigned id) const;  // -1 when the effect is no longer playing

    // Empty leaves the choice to SDL and permits the silent fallback; a named driver is the only
    // one tried.
    std::string _driver;
    bool _open = false;
    int _frequency = 44100;
    Mix_Music* _music = nullptr;
    SDL_RWops* _musicFile = nullptr;  // read by the decoder while the music lives
    std::string _musicName;
    // Owned here and keyed by the name as passed, not the resolved path: two names for one file
    // load it twice.
    std::map<std::string, Mix_Chunk*> _chunks;
    // Indexed by mixer channel number, so its length must match the mixer's own channel count.
    std::vector<Channel> _channels;
    unsigned _nextId = 1;
};

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kChannelsOut = 2;  // the device is opened as signed 16-bit stereo, unchanged

// The body runs before the members go, so the chunk is freed while the samples it points to still
// exist.
MixerAudio::PitchedSound::~PitchedSound() {
    if (chunk)
        Mix_FreeChunk(chunk);  // a quick-loaded chunk does not own `samples`
}

namespace {

// alsa-lib writes its own complaints straight to stderr when a machine has no sound card (SDL
// tries it first): they go to the log's debug level instead, through the library's handler.
void _alsaMessage(const char* file, int line, const char* function, int error, const char* format,
                  ...) {
    // A longer message is cut to 511 characters and still ends in a null.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logAt(LogLevel::DEBUG, "Audio", "ALSA %s:%d (%s): %s (%d)", file, line, function, text, error);
}

void _routeAlsaMessagesToTheLog() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // A static initialiser runs once per process, so reopening the device does not install the
    // handler again.
    static const bool routed = [] {
        // Kept loaded for the process: SDL's own load of it finds this one, handler and all.
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        // Looked up at run time, so a machine without the library gets a null handler here and
        // carries on.
        auto setHandler =
            alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))
                 : nullptr;
        return setHandler && setHandler(&_alsaMessage) == 0;
    }();
    (void)routed;
}

}  // namespace

bool MixerAudio::_openDevice(const char* forcedDriver) {
    _routeAlsaMessagesToTheLog();
    // Override priority makes this win over a driver named in the environment.
    if (forcedDriver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logAt(LogLevel::WARNING, "Audio", "SDL audio did not start: %s", SDL_GetError());
        return false;
    }
    // The 0 forbids changes to the requested format: SDL converts for the hardware, and the
    // samples stay in the layout that resampling relies on. A buffer of 1024 frames at 44100 Hz is
    // about 23 ms of sound.
    if (Mix_OpenAudioDevice(_frequency, AUDIO_S16SYS, kChannelsOut, 1024, nullptr, 0) != 0) {
        logAt(LogLevel::DEBUG, "Audio", "no sound device opened: %s", Mix_GetError());
        // Balances the start above. Without it the subsystem would stay up on the failed driver,
        // and a second try with another one would not restart it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool MixerAudio::_ensureOpen() {
    if (_open)
        return true;
    bool opened = _openDevice(_driver.empty() ? nullptr : _driver.c_str());
    if (!opened && _driver.empty()) {
        logAt(LogLevel::WARNING, "Audio", "no sound device: playing silently");
        opened = _openDevice("dummy");
    }
    if (!opened)
        return false;
    // Not fatal: the device stays open for sounds in other formats.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logAt(LogLevel::WARNING, "Audio", "MP3 decoding is not available: %s", Mix_GetError());
    _channels.clear();
    // Sized by the count the mixer reports, not the one asked for, so each index is a real
    // channel.
    _channels.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    _open = true;
    return true;
}

void MixerAudio::shutDown() {
    if (!_open)
        return;
    // Playback stops before anything is freed, and the device closes only after the chunks and
    // music are gone. The id counter is not reset, so an id from before does not soon name a new
    // effect.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _channels.clear();  // frees the pitched copies, now that nothing plays them
    for (auto& [name, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    _chunks.clear();
    _releaseMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

std::string MixerAudio::_resolve(const std::string& name) const {
    std::string path = Files::getInstance()->fullPathForFilename(name);
    if (path.empty())
        logAt(LogLevel::WARNING, "Audio", "sound file '%s' not found", name.c_str());
    return path;
}

// ---- music ----

void MixerAudio::_releaseMusic() {
    // The music goes before its file, because the decoder may read from the file until then.
    if (_music)
        Mix_FreeMusic(_music);  // halts it first when it is playing
    if (_musicFile)
        SDL_RWclose(_musicFile);
    _musicFile = nullptr;
    _music = nullptr;
    _musicName.clear();
}

bool MixerAudio::_loadMusic(const std::string& name) {
    if (!_ensureOpen())
        return false;
    if (_music && name == _musicName)
        return true;
    const std::string path = _resolve(name);
    if (path.empty())
        return false;
    // Mix_LoadMUS leaks its file handle when decoding fails, so the handle stays ours.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Music* music = file ? Mix_LoadMUS_RW(file, SDL_FALSE) : nullptr;
    if (!music) {
        if (file)
            SDL_RWclose(file);
        logAt(LogLevel::WARNING, "Audio", "music '%s' unreadable: %s", name.c_str(),
              Mix_GetError());
        return false;
    }
    // The old track is dropped only now that the new one has loaded, so a missing or unreadable
    // file leaves the current music playing.
    _releaseMusic();
    _music = music;
    _musicFile = file;
    _musicName = name;
    return true;
}

void MixerAudio::preloadMusic(const std::string& name) {
    // There is one music slot: preloading a different track ends the one now playing, while the
    // same name changes nothing.
    _loadMusic(name);
}

void MixerAudio::playMusic(const std::string& name, bool loop) {
    if (!_loadMusic(name))
        return;
    // -1 repeats without end, 0 plays once. A track that is already playing starts over.
    if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0)
        logAt(LogLevel::WARNING, "Audio", "music '%s' did not start: %s", name.c_str(),
              Mix_GetError());
}

void MixerAudio::stopMusic(bool releaseData) {
    if (!_open)
        return;
    Mix_HaltMusic();
    // Otherwise the track stays loaded, and playing it again needs no file access.
    if (releaseData)
        _releaseMusic();
}

void MixerAudio::pauseMusic() {
    if (_open)
        Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
    if (_open)
        Mix_ResumeMusic();
}

void MixerAudio::rewindMusic() {
    if (_open && Mix_PlayingMusic())
        Mix_RewindMusic();
}

bool MixerAudio::isMusicPlaying() const {
    // The mixer counts paused music as playing, so the pause has to be asked for separately.
    return _open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// ---- effects ----

Mix_Chunk* MixerAudio::_loadChunk(const std::string& name) {
    if (!_ensureOpen())
        return nullptr;
    // Only successful loads are kept; a missing file is looked for, and logged, at each request.
    if (auto it = _chunks.find(name); it != _chunks.end())
        return it->second;
    const std::string path = _resolve(name);
    if (path.empty())
        return nullptr;
    // As with music, the loader leaks the handle on a failed decode: it stays ours.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, SDL_FALSE) : nullptr;
    if (file)
        SDL_RWclose(file);  // a chunk is decoded whole
    if (!chunk) {
        logAt(LogLevel::WARNING, "Audio", "sound '%s' unreadable: %s", name.c_str(),
              Mix_GetError());
        return nullptr;
    }
    _chunks[name] = chunk;
    return chunk;
}

void MixerAudio::preloadEffect(const std::string& name) {
    _loadChunk(name);
}

void MixerAudio::unloadEffect(const std::string& name) {
    auto it = _chunks.find(name);
    if (it == _chunks.end())
        return;
    // Freeing a chunk that a channel still mixes would read freed memory.
    for (size_t c = 0; c < _channels.size(); ++c) {
        // A slot keeps its name after its sound ends, hence the second test. Paused channels count
        // as playing and are halted too.
        if (_channels[c].name == name && Mix_Playing(static_cast<int>(c)))
            Mix_HaltChannel(static_cast<int>(c));
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

std::unique_ptr<MixerAudio::PitchedSound> MixerAudio::_resample(const Mix_Chunk& chunk,
                                                                float pitch) const {
    const auto* in = reinterpret_cast<const Sint16*>(chunk.abuf);
    // A frame is one sample for each side, 4 bytes: 176400 bytes are 44100 frames, one second. At
    // pitch 2 that gives 22050 frames, at 0.5 it gives 88200.
    const size_t inFrames = chunk.alen / (sizeof(Sint16) * kChannelsOut);
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
    // Interpolation needs two neighbouring frames. On null the caller plays the sound at its
    // normal pitch.
    if (inFrames < 2 || outFrames < 1)
        return nullptr;
    auto sound = std::make_unique<PitchedSound>();
    sound->samples.resize(outFrames * kChannelsOut);
    for (size_t f = 0; f < outFrames; ++f) {
        const double at = static_cast<double>(f) * pitch;
        // Stops one short of the last frame so that i + 1 exists. With 4 frames at pitch 0.5, f =
        // 3 reads at 1.5, halfway between frames 1 and 2; f = 7 reads at 3.5, where i is held at 2
        // and t at 1, giving frame 3.
        const size_t i = std::min(static_cast<size_t>(at), inFrames - 2);
        const double t = std::min(at - static_cast<double>(i), 1.0);
        for (int ch = 0; ch < kChannelsOut; ++ch) {
            const double a = in[i * kChannelsOut + ch], b = in[(i + 1) * kChannelsOut + ch];
            sound->samples[f * kChannelsOut + ch] = static_cast<Sint16>(a + (b - a) * t);
        }
    }
    // Takes the buffer's address without copying. Moving the owning pointer later, as when the
    // channel table grows, leaves that address valid.
    sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->samples.data()),
                                     static_cast<Uint32>(sound->samples.size() * sizeof(Sint16)));
    if (!sound->chunk)
        return nullptr;
    return sound;
}

int MixerAudio::_freeChannel() {
    for (size_t c = 0; c < _channels.size(); ++c) {
        // A paused channel still counts as playing, so its effect is not overwritten.
        if (!Mix_Playing(static_cast<int>(c)))
            return static_cast<int>(c);
    }
    const int have = static_cast<int>(_channels.size());
    if (have >= kMaxChannels)
        return -1;
    // Doubles from 32 to 64, 128 and 256. With 32 channels busy, the table grows to 64 and channel
    // 32, the first new one, is returned.
    _channels.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(have * 2, kMaxChannels))));
    return static_cast<int>(_channels.size()) > have ? have : -1;
}

unsigned MixerAudio::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                float gain) {
    Mix_Chunk* chunk = _loadChunk(name);
    if (!chunk)
        return 0;
    // Comes after the load, which opens the device and fills the channel table.
    const int channel = _freeChannel();
    if (channel < 0) {
        logAt(LogLevel::WARNING, "Audio", "no free channel for '%s'", name.c_str());
        return 0;
    }
    Channel& slot = _channels[static_cast<size_t>(channel)];
    slot.pitched.reset();  // the copy finished playing with its channel
    // Pitches within a thousandth of normal use the shared chunk and avoid a copy.
    if (std::fabs(pitch - 1.0f) > 0.001f) {
        slot.pitched = _resample(*chunk, pitch);
        if (slot.pitched)
            chunk = slot.pitched->chunk;
    }
    // Pan and gain are set before the start so that the first samples already have them.
    const float left = 1.0f - std::max(pan, 0.0f), right = 1.0f + std::min(pan, 0.0f);
    // Pan only lowers the far side: 0.5 gives left 127 and right 255, and -1 gives left 255 and
    // right 0.
    Mix_SetPanning(channel, static_cast<Uint8>(left * 255), static_cast<Uint8>(right * 255));
    // Volume stays with a channel between sounds, so it is set for each one. A gain of 0.5 gives
    // 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logAt(LogLevel::WARNING, "Audio", "sound '%s' did not start: %s", name.c_str(),
              Mix_GetError());
        return 0;
    }
    slot.id = _nextId++;
    if (_nextId == 0)
        _nextId = 1;  // 0 means "nothing started"
    // Unloading finds the channels that use a chunk by this name.
    slot.name = name;
    return slot.id;
}

int MixerAudio::_channelOf(unsigned id) const {
    if (!_open)
        return -1;
    for (size_t c = 0; c < _channels.size(); ++c) {
        // Unused slots hold id 0 but are not playing, so an id of 0 ends in -1 like that of a
        // finished effect.
        if (_channels[c].id == id)
            return Mix_Playing(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    }
    return -1;
}

void MixerAudio::pauseEffect(unsigned id) {
    if (int c = _channelOf(id); c >= 0)
        Mix_Pause(c);
}

void MixerAudio::resumeEffect(unsigned id) {
    if (int c = _channelOf(id); c >= 0)
        Mix_Resume(c);
}

void MixerAudio::stopEffect(unsigned id) {
    if (int c = _channelOf(id); c >= 0)
        Mix_HaltChannel(c);
}

void MixerAudio::pauseAllEffects() {
    if (_open)
        Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    // Also resumes effects that were paused one by one. Music is separate from the channels and is
    // not touched.
    if (_open)
        Mix_Resume(-1);
}

void MixerAudio::stopAllEffects() {
    // Loaded chunks stay in memory, and pitched copies wait for their slot's next use.
    if (_open)
        Mix_HaltChannel(-1);
}

}  // namespace

std::unique_ptr<AudioBackend> MixerAudioBackend::create(const std::string& driver) {
    auto backend = std::make_unique<MixerAudio>(driver);
    // With no driver named, this fails only if the silent driver cannot open either.
    if (!backend->open())
        return nullptr;
    return backend;
}

}  // namespace engine
