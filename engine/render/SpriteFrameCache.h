#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Named sprite frames from sprite-sheet descriptions (the common sheet-packer plist, formats 1
// to 3), registered against a texture that the caller has loaded. Main thread.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads the sheet description through the file search paths. False (logged) when the file
    // is missing or not a sheet; frames that make no sense on `texture` are skipped and logged.
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    // The same from a description already read; `sourceName` names it in log lines and is the
    // key for removeSpriteFramesFromFile.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, Texture* texture,
                                       const std::string& sourceName);
    void addSpriteFrame(Ptr<SpriteFrame> frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null when unknown

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture* texture);
    void removeUnusedSpriteFrames();  // frames that nothing but the cache holds
    void removeSpriteFrames();

private:
    bool _addFrame(const std::string& name, const ValueMap& description, int format,
                   Texture* texture, const std::string& sourceName);

    std::map<std::string, Ptr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _namesByFile;
};

}  // namespace engine
