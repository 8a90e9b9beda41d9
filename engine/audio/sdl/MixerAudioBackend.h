#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through SDL2_mixer. Names resolve through the file utilities' search paths. The device
// opens here and again on first use after shutDown().
class MixerAudioBackend {
public:
    // driver: the SDL audio driver to force ("dummy" plays into nothing at the device's pace);
    // empty lets SDL choose and falls back to "dummy" when no sound device opens.
    // Null when not even that works.
    static std::unique_ptr<AudioBackend> create(const std::string& driver = {});
};

}  // namespace engine
