// Any text as a sprite-sheet description: the plist reader, then every frame registered against a
// sheet picture and drawn as a sprite.
#include "engine/core/Log.h"
#include "engine/core/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Value sheet = engine::PlistReader::readDictionary(text, "fuzz.plist");
    if (sheet.getType() != engine::Value::Type::MAP)
        return 0;
    engine::Image picture;
    picture.width = 256, picture.height = 128;
    picture.rgba.assign(256 * 128 * 4, 0x80);
    engine::Ptr<engine::Texture> texture =
        engine::Director::getInstance()->getRenderer()->createTexture(picture);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithDictionary(sheet.asValueMap(), texture.get(), "fuzz.plist")) {
        // Every frame the sheet names must make a sprite that can be placed and measured.
        const auto& frames = sheet.asValueMap().find("frames");
        if (frames != sheet.asValueMap().end() &&
            frames->second.getType() == engine::Value::Type::MAP) {
            for (const auto& [name, description] : frames->second.asValueMap()) {
                if (cache->getSpriteFrameByName(name)) {
                    auto sprite = engine::Sprite::createWithSpriteFrameName(name);
                    if (sprite)
                        sprite->getBoundingBox();
                }
            }
        }
    }
    cache->removeSpriteFrames();
    return 0;
}
