/*
 * Plays sound in a browser by passing each C++ call to small JavaScript functions that share one
 * object, Module.hsAudio. A sound name is resolved to a file path, the file's decoded samples are
 * cached under that path, and a voice plays them through a source node of its own. Starting is
 * asynchronous: a voice's stopped and paused flags are set at once and checked when the samples
 * arrive, so a stop or pause during decoding still holds. The backend's constructor runs
 * hs_audio_start, which must come before any sound is asked for.
 */
#include "engine/audio/web/WebAudioBackend.h"

#include <emscripten.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// clang-format off
EM_JS(void, hs_audio_start, (), {
    if (Module.hsAudio)
        return;
    const audio = Module.hsAudio = {
        context: new AudioContext(), buffers: new Map(), effects: new Map(),
        music: null, nextId: 1,
    };
    // The browser lets sound start only from the player's own gesture; while the page holds
    // the sound (the game in the background, or ended) no gesture wakes it.
    audio.held = false;
    const wake = () => {
        if (!audio.held && audio.context.state !== "running")
            audio.context.resume().catch(() => {});
    };
    audio.hold = (held) => {
        if (audio.context.state === "closed")
            return;
        audio.held = held;
        (held ? audio.context.suspend() : audio.context.resume()).catch(() => {});
    };
    // Every sound stops for good.
    audio.end = () => {
        audio.held = true;
        if (audio.context.state !== "closed")
            audio.context.close().catch(() => {});
    };
    for (const kind of ["pointerdown", "touchend", "keydown"])
        window.addEventListener(kind, wake, {capture: true});
    // A sound's decoded samples, made once; a promise until they are there.
    audio.buffer = (path) => {
        let known = audio.buffers.get(path);
        if (!known) {
            const bytes = FS.readFile(path);
            // decodeAudioData detaches the ArrayBuffer it is given, and the bytes may be a view
            // into a larger one, so exactly the file's range is copied out: a view of 100 bytes at
            // offset 16 gives slice(16, 116).
            known = audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
                                                                     bytes.byteOffset + bytes.length))
                .then((decoded) => { audio.buffers.set(path, decoded); return decoded; },
                      (error) => { console.warn("sound " + path + " cannot be decoded: " + error);
                                   return null; });
            // The promise is stored before decoding ends, so requests in the meantime share one
            // decode. After a failed decode it stays here and yields null, so the file is not
            // tried again until it is unloaded.
            audio.buffers.set(path, known);
        }
        return Promise.resolve(known);
    };
    // A voice: a source through its gain (and pan), started at `offset` seconds into the sound.
    audio.play = (voice) => {
        audio.buffer(voice.path).then((buffer) => {
            if (!buffer || voice.stopped || voice.paused || voice.source)
                return;
            const source = audio.context.createBufferSource();
            source.buffer = buffer;
            source.loop = voice.loop;
            source.playbackRate.value = voice.pitch;
            const gain = audio.context.createGain();
            gain.gain.value = voice.gain;
            let last = gain;
            if (voice.pan) {
                // A voice with pan 0 goes straight from its gain to the output; otherwise a panner
                // is put between them, from -1 (left) to 1 (right).
                const pan = audio.context.createStereoPanner();
                pan.pan.value = voice.pan;
                gain.connect(pan);
                last = pan;
            }
            source.connect(gain);
            last.connect(audio.context.destination);
            voice.length = buffer.duration;
            voice.startedAt = audio.context.currentTime - voice.offset / voice.pitch;
            source.onended = () => { if (voice.source === source && !voice.loop) voice.ended = true; };
            voice.source = source;
            source.start(0, voice.offset % buffer.duration);
        });
    };
    audio.halt = (voice) => {
        if (!voice.source)
            return;
        voice.offset = (audio.context.currentTime - voice.startedAt) * voice.pitch;
        if (voice.loop && voice.length)
            voice.offset %= voice.length;
        const source = voice.source;
        voice.source = null;
        try { source.stop(); } catch (e) {}
    };
});

// Starts the decode and drops the promise; the cache entry it leaves is what a later play finds.
EM_JS(void, hs_audio_preload, (const char* path), { Module.hsAudio.buffer(UTF8ToString(path)); });

// Replaces the current track, even by the same file, which then starts again from 0. The old voice
// is marked stopped as well as halted, because one still waiting for its samples has no source to
// halt and would otherwise start later.
EM_JS(void, hs_audio_music_play, (const char* path, int loop), {
    const audio = Module.hsAudio;
    if (audio.music) { audio.music.stopped = true; audio.halt(audio.music); }
    audio.music = {path: UTF8ToString(path), loop: !!loop, pitch: 1, pan: 0, gain: 1, offset: 0};
    audio.play(audio.music);
});

// 0 stop (1 also forgets the track), 2 pause, 3 resume, 4 rewind.
EM_JS(void, hs_audio_music, (int what), {
    const audio = Module.hsAudio;
    const music = audio.music;
    if (!music)
        return;
    if (what <= 1) {
        music.stopped = true;
        audio.halt(music);
        // After a plain stop the track stays, so that rewind can start it again and
        // willPlayMusic() still answers true.
        if (what === 1 || !music.path)
            audio.music = null;
    } else if (what === 2 && !music.paused) {
        music.paused = true;
        // halt() saves the place reached and clears voice.source before stopping the node, so the
        // node's onended does not take this pause for the end of the track.
        audio.halt(music);
    } else if (what === 3 && music.paused && !music.stopped) {
        // Must be cleared before play(), whose callback gives up on a paused voice.
        music.paused = false;
        audio.play(music);
    } else if (what === 4) {
        // The order matters: halt() writes the place reached into offset, so the reset to 0 has to
        // follow it.
        audio.halt(music);
        music.offset = 0;
        // Lets a track that was stopped but kept play again; a paused one stays silent and will
        // start from 0 when resumed.
        music.stopped = false;
        if (!music.paused)
            audio.play(music);
    }
});

// 1 when a track is there, 2 when it also plays (not paused, not stopped, not at its end).
EM_JS(int, hs_audio_music_state, (), {
    const music = Module.hsAudio.music;
    if (!music)
        return 0;
    return music.paused || music.stopped || music.ended ? 1 : 2;
});

// Returns the id at once, before the samples are there. Ids count up from 1, which leaves 0 free
// to mean that nothing was played. The voice stays in the map after its end until a later
// hs_audio_effect call sweeps it out, or an unload or shutdown removes it.
EM_JS(int, hs_audio_effect_play, (const char* path, int loop, float pitch, float pan, float gain), {
    const audio = Module.hsAudio;
    const id = audio.nextId++;
    const voice = {path: UTF8ToString(path), loop: !!loop, pitch: pitch, pan: pan, gain: gain,
                   offset: 0};
    audio.effects.set(id, voice);
    audio.play(voice);
    return id;
});

// An effect by id (0: every effect): 0 stop, 1 pause, 2 resume.
EM_JS(void, hs_audio_effect, (int id, int what), {
    const audio = Module.hsAudio;
    // No destructuring in for-of here: emscripten's minifier does not read it.
    const chosen = id ? [[id, audio.effects.get(id)]] : Array.from(audio.effects.entries());
    for (const entry of chosen) {
        const key = entry[0], voice = entry[1];
        // An id whose effect has already been removed finds no voice and is passed over.
        if (!voice)
            continue;
        if (what === 0) {
            voice.stopped = true;
            audio.halt(voice);
            // Safe during the loop, which walks an array copied from the map.
            audio.effects.delete(key);
        } else if (what === 1 && !voice.paused) {
            voice.paused = true;
            // The saved place counts seconds of the sound, not of real time: at pitch 2, started
            // at clock 10 and paused at 13, offset is 6. Resumed at 20, startedAt becomes 20 - 6 /
            // 2 = 17, so a halt at 21 gives 8.
            audio.halt(voice);
        } else if (what === 2 && voice.paused) {
            voice.paused = false;
            audio.play(voice);
        }
    }
    audio.effects.forEach((voice, key) => {  // ended ones need no keeping
        if (voice.ended)
            audio.effects.delete(key);
    });
});

// Voices are matched by resolved path and stopped before the samples are dropped; the next use of
// the file reads and decodes it again.
EM_JS(void, hs_audio_unload, (const char* path), {
    const audio = Module.hsAudio;
    const file = UTF8ToString(path);
    audio.effects.forEach((voice, key) => {
        if (voice.path === file) { voice.stopped = true; audio.halt(voice); audio.effects.delete(key); }
    });
    audio.buffers.delete(file);
});

// The audio context, the gesture listeners and nextId stay, so a later play works without a new
// start and old ids never match new effects.
EM_JS(void, hs_audio_shut_down, (), {
    const audio = Module.hsAudio;
    if (!audio)
        return;
    if (audio.music) { audio.music.stopped = true; audio.halt(audio.music); }
    for (const voice of audio.effects.values()) { voice.stopped = true; audio.halt(voice); }
    audio.effects.clear();
    audio.buffers.clear();
    audio.music = null;
});
// clang-format on

enum Music { STOP = 0, STOP_AND_RELEASE = 1, PAUSE = 2, RESUME = 3, REWIND = 4 };
// The JavaScript bodies compare plain numbers and cannot see these enums, so a value changed here
// must be changed there too.
enum Effect { EFFECT_STOP = 0, EFFECT_PAUSE = 1, EFFECT_RESUME = 2 };

// Holds no state of its own: every instance would drive the same music and effects in
// Module.hsAudio.
class WebAudioBackend : public AudioBackend {
public:
    WebAudioBackend() { hs_audio_start(); }

    void preloadMusic(const std::string& name) override { _preload(name); }
    void playMusic(const std::string& name, bool loop) override {
        const std::string path = _path(name);
        if (!path.empty())
            hs_audio_music_play(path.c_str(), loop ? 1 : 0);
    }
    void stopMusic(bool releaseData) override {
        hs_audio_music(releaseData ? STOP_AND_RELEASE : STOP);
    }
    void pauseMusic() override { hs_audio_music(PAUSE); }
    void resumeMusic() override { hs_audio_music(RESUME); }
    void rewindMusic() override { hs_audio_music(REWIND); }
    bool isMusicPlaying() const override { return hs_audio_music_state() == 2; }
    // Also true for a track that is paused, stopped but kept, or played to its end, where
    // isMusicPlaying() is false.
    bool willPlayMusic() const override { return hs_audio_music_state() != 0; }

    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan,
                        float gain) override {
        const std::string path = _path(name);
        // The 0 returned for a missing file can be handed to the pause, resume and stop calls,
        // which ignore it.
        if (path.empty())
            return 0;
        return static_cast<unsigned>(
            hs_audio_effect_play(path.c_str(), loop ? 1 : 0, pitch, pan, gain));
    }
    void pauseEffect(unsigned id) override { _effect(id, EFFECT_PAUSE); }
    void resumeEffect(unsigned id) override { _effect(id, EFFECT_RESUME); }
    void stopEffect(unsigned id) override { _effect(id, EFFECT_STOP); }
    // Calls the page directly, since _effect() drops id 0.
    void pauseAllEffects() override { hs_audio_effect(0, EFFECT_PAUSE); }
    void resumeAllEffects() override { hs_audio_effect(0, EFFECT_RESUME); }
    void stopAllEffects() override { hs_audio_effect(0, EFFECT_STOP); }
    void preloadEffect(const std::string& name) override { _preload(name); }
    void unloadEffect(const std::string& name) override {
        const std::string path = _path(name);
        if (!path.empty())
            hs_audio_unload(path.c_str());
    }
    void shutDown() override { hs_audio_shut_down(); }

private:
    // Gives an empty string, after a warning, when the file is not found; callers then skip the
    // page call.
    static std::string _path(const std::string& name) {
        std::string path = Files::getInstance()->fullPathForFilename(name);
        if (path.empty())
            logAt(LogLevel::WARNING, "Audio", "sound file '%s' not found", name.c_str());
        return path;
    }
    static void _preload(const std::string& name) {
        const std::string path = _path(name);
        if (!path.empty())
            hs_audio_preload(path.c_str());
    }
    static void _effect(unsigned id, Effect what) {
        if (id != 0)  // 0 is no effect here; the page's 0 means every effect
            hs_audio_effect(static_cast<int>(id), what);
    }
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudioBackend() {
    return std::make_unique<WebAudioBackend>();
}

}  // namespace engine
