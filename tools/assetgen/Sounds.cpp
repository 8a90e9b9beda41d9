/*
 * Builds short sounds and a music loop from sums of sine waves and stores them as MP3 files. Tones
 * are added into one float buffer, which may then get an echo and is scaled to a fixed peak.
 * Writing turns that buffer into a temporary 16-bit WAV file and runs the encoder on it as a child
 * process. A name without a recipe yields an empty buffer, which the writing step reports as a
 * failure.
 */
#include "tools/assetgen/Sounds.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Noise.h"

extern char** environ;

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880 and 57 gives 220.
// Fractions work too; the music uses them for detuning.
double _midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds a tone; when `wrap` is set, what runs past the end continues at the start (loops).
void _tone(std::vector<float>& out, double start, double length, double freq, double gain,
           double attack, double decay, const std::function<double(double)>& wave,
           bool wrap = false) {
    // The tone runs on for four decay times after its held part, where exp(-4) leaves about 2% of
    // the level, so the cut is hardly audible. Length 0.02 with decay 0.25 lasts 1.02 s.
    int n0 = static_cast<int>(start * Sounds::kRate),
        n = static_cast<int>((length + decay * 4) * Sounds::kRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / Sounds::kRate;
        // Linear rise during the attack, full level until length, then exponential fall. The
        // attack counts inside length, not on top of it.
        double env = t < attack ? t / attack : (t < length ? 1.0 : std::exp(-(t - length) / decay));
        int at = n0 + i;
        if (at >= static_cast<int>(out.size())) {
            if (!wrap) {
                break;
            }
            // A remainder rather than one subtraction, so a tone longer than the whole loop still
            // lands inside. The buffer must not be empty here.
            at %= static_cast<int>(out.size());
        }
        out[at] += static_cast<float>(gain * env * wave(2 * kPi * freq * t));
    }
}

double _sine(double p) {
    return std::sin(p);
}
// The upper partials lie slightly off whole multiples (2.01 and 3.98), so they drift against the
// base tone and sound like struck metal. _soft uses exact multiples and stays steady.
double _bell(double p) {
    return std::sin(p) + 0.35 * std::sin(2.01 * p) + 0.15 * std::sin(3.98 * p);
}
double _soft(double p) {
    return std::sin(p) + 0.2 * std::sin(2 * p) + 0.08 * std::sin(3 * p);
}

// A short room echo; a looping sound feeds its end back into its start.
void _echo(std::vector<float>& s, double delay, double feedback, bool wrap = false) {
    size_t d = static_cast<size_t>(delay * Sounds::kRate), n = s.size();
    // A delay under one sample, or as long as the sound itself, leaves the buffer untouched.
    if (d == 0 || d >= n) {
        return;
    }
    // In a loop, the first samples read from the end before the end has its own echoes. The second
    // pass goes over the echoed buffer again and carries them across the seam.
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        for (size_t i = wrap ? 0 : d; i < n; ++i) {
            // Working forwards in place, each source sample already holds its own echo, so repeats
            // fade as powers of the feedback: 0.3, 0.09, 0.027. Adding n before subtracting d
            // keeps the unsigned index from going below zero.
            s[i] += s[(i + n - d) % n] * static_cast<float>(feedback);
        }
    }
}

void _normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) {
        m = std::max(m, std::abs(v));
    }
    // A silent or empty buffer has no peak to scale by and is left as it is.
    if (m > 0) {
        for (float& v : s) {
            v *= peak / m;
        }
    }
}

std::vector<float> _music() {
    // Eight bars of 3 s: Am F C G, twice, with a gentle arpeggio; a 24 s loop.
    const double bar = 3.0;
    std::vector<float> s(static_cast<size_t>(bar * 8 * Sounds::kRate));
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    for (int b = 0; b < 8; ++b) {
        const int* ch = chords[b % 4];
        double t0 = b * bar;
        for (int k = 0; k < 3; ++k) {
            // Each chord note sounds twice, an octave down and 0.06 of a semitone to either side;
            // the pair beats slowly against itself.
            for (double detune : {-0.06, 0.06}) {
                _tone(s, t0, bar - 0.4, _midi(ch[k] - 12 + detune), 0.05, 0.8, 0.6, _soft, true);
            }
        }
        _tone(s, t0, bar - 0.5, _midi(ch[0] - 24), 0.08, 0.3, 0.5, _sine, true);
        // Six half-second steps fill the 3 s bar: the chord upwards, then again an octave higher.
        // For the first chord the notes are 69, 72, 76, 81, 84, 88.
        for (int step = 0; step < 6; ++step) {
            int note = ch[step % 3] + (step >= 3 ? 12 : 0);
            _tone(s, t0 + step * 0.5, 0.02, _midi(note + 12), 0.05, 0.01, 0.6, _bell, true);
        }
        if (b % 2 == 1) {
            _tone(s, t0 + 1.5, 0.02, _midi(ch[2] + 24), 0.035, 0.01, 1.0, _bell, true);
        }
    }
    _echo(s, 0.375, 0.3, true);
    _normalise(s, 0.6f);
    return s;
}

}  // namespace

const std::vector<std::string>& Sounds::names() {
    // Each name needs its branch in synthesise, otherwise writing it fails.
    static const std::vector<std::string> all = {"tap_button", "hint",     "earn_item", "danger",
                                                 "clearlevel", "gameover", "background"};
    return all;
}

std::vector<float> Sounds::synthesise(const std::string& name) {
    auto seconds = [](double d) { return std::vector<float>(static_cast<size_t>(d * kRate)); };
    std::vector<float> s;
    if (name == "tap_button") {
        s = seconds(0.12);
        _tone(s, 0, 0.005, 1320, 0.5, 0.002, 0.025, _sine);
        _tone(s, 0, 0.005, 660, 0.4, 0.002, 0.035, _sine);
    } else if (name == "hint") {
        s = seconds(1.0);
        const int notes[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) {
            _tone(s, i * 0.07, 0.02, _midi(notes[i]), 0.3, 0.005, 0.25, _bell);
        }
        _echo(s, 0.11, 0.3);
    } else if (name == "earn_item") {
        s = seconds(0.8);
        _tone(s, 0, 0.02, _midi(84), 0.4, 0.003, 0.18, _bell);
        _tone(s, 0.09, 0.02, _midi(91), 0.4, 0.003, 0.3, _bell);
        _echo(s, 0.09, 0.25);
    } else if (name == "danger") {
        // A heartbeat-like tick that loops once a second.
        s = seconds(1.0);
        _tone(s, 0.0, 0.01, 110, 0.6, 0.004, 0.06, _soft, true);
        _tone(s, 0.18, 0.01, 98, 0.45, 0.004, 0.06, _soft, true);
        _tone(s, 0.0, 0.005, 1760, 0.08, 0.002, 0.02, _sine, true);
    } else if (name == "clearlevel") {
        s = seconds(2.2);
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) {
            _tone(s, i * 0.13, 0.1, _midi(notes[i]), 0.3, 0.005, 0.3, _bell);
        }
        // The full chord enters at 0.55 s, after the last single note has started at 0.39 s.
        for (int n : {72, 76, 79, 84}) {
            _tone(s, 0.55, 0.6, _midi(n), 0.16, 0.02, 0.5, _soft);
        }
        _echo(s, 0.15, 0.3);
    } else if (name == "gameover") {
        s = seconds(2.2);
        const int notes[] = {67, 63, 60, 55};
        for (int i = 0; i < 4; ++i) {
            _tone(s, i * 0.28, 0.2, _midi(notes[i]), 0.3, 0.01, 0.35, _soft);
        }
        _echo(s, 0.2, 0.25);
    } else if (name == "background") {
        // Returns early because the music is already scaled to its own lower peak of 0.6.
        return _music();
    }
    _normalise(s, 0.8f);
    return s;
}

bool Sounds::write(const std::string& root, const std::string& name,
                   const std::string& tempFolder) {
    std::vector<float> samples = synthesise(name);
    if (samples.empty()) {
        std::fprintf(stderr, "assetgen: no sound named %s\n", name.c_str());
        return false;
    }
    // 16-bit mono WAV for the encoder.
    std::vector<std::uint8_t> wav(44 + samples.size() * 2);
    // Writes the bytes lowest first, whatever the byte order of the machine.
    auto put32 = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, std::uint16_t v) {
        wav[at] = static_cast<std::uint8_t>(v);
        wav[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::memcpy(wav.data(), "RIFF", 4);
    // The size field leaves out the first 8 bytes, which are the tag and the field itself.
    put32(4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, kRate);
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, static_cast<std::uint32_t>(samples.size() * 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamping first keeps the scaled value within 16 bits; 0.8 becomes 26214.
        float v = std::clamp(samples[i], -1.0f, 1.0f);
        put16(44 + i * 2,
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
    std::string wavPath = tempFolder + "/" + name + ".wav";
    std::string mp3Path = root + "/sound/" + name + ".mp3";
    std::error_code ec;
    std::filesystem::create_directories(root + "/sound", ec);
    if (!writeBytes(wav.data(), wav.size(), wavPath)) {
        return false;
    }
    // The encoder runs without a shell; the paths are passed as plain arguments.
    const char* argv[] = {
        HS_LAME_PATH,    "--quiet",       "-m",   "m", "-b", "112", "--noreplaygain",
        wavPath.c_str(), mp3Path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, HS_LAME_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "assetgen: cannot start %s\n", HS_LAME_PATH);
        return false;
    }
    int status = 0;
    // The encoder reads the WAV file, so it must have ended before the file is removed. Removal
    // happens whether or not encoding worked.
    waitpid(pid, &status, 0);
    std::filesystem::remove(wavPath, ec);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "assetgen: the MP3 encoder failed on %s\n", name.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
