// Any text as a particle description: the plist reader, the emitter's reading of it, and a few
// seconds of its life.
#include "engine/core/Log.h"
#include "engine/core/PlistReader.h"
#include "engine/scene/ParticleEmitter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Value description = engine::PlistReader::readDictionary(text, "fuzz.plist");
    if (description.getType() != engine::Value::Type::MAP)
        return 0;
    // No texture file is there to find: the emitter draws squares, and nothing is loaded.
    auto emitter = engine::ParticleEmitter::createWithDictionary(description.asValueMap(),
                                                                 "/nonexistent/", "fuzz.plist");
    if (!emitter)
        return 0;
    emitter->resetSystem();
    for (int frame = 0; frame < 120; ++frame)
        emitter->update(1.0f / 30);
    if (emitter->getParticleCount() > emitter->getTotalParticles())
        __builtin_trap();
    return 0;
}
