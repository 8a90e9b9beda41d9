#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through the page's Web Audio: each sound file is decoded once by the browser, the music
// is one looping or single source with its place kept over a pause, and each effect a source of
// its own with its playback rate (pitch), stereo pan and gain. Browsers start a page's sound only
// after the player's first touch, click or key; until then nothing is heard, but the channel's
// state (playing, paused) is kept as on the desktop.
std::unique_ptr<AudioBackend> makeWebAudioBackend();

}  // namespace engine
