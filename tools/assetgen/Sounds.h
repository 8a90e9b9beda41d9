#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The game's sounds, synthesised and encoded as MP3 by the LAME encoder.
class Sounds {
public:
    static constexpr int kRate = 44100;
    // The file names under "sound/".
    static const std::vector<std::string>& names();
    // Synthesises one sound (mono, -1..1, peak at most 0.8).
    static std::vector<float> synthesise(const std::string& name);
    // Writes root + "/sound/" + name + ".mp3"; tempFolder holds the intermediate WAV file.
    static bool write(const std::string& root, const std::string& name,
                      const std::string& tempFolder);
};

}  // namespace assetgen
