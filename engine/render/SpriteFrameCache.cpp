/*
 * Turns sprite-sheet descriptions into named frames and keeps them until they are removed. A sheet
 * file is read as text, parsed into a dictionary and walked entry by entry; _addFrame checks an
 * entry against the texture and stores the result in _frames. _namesByFile remembers which names a
 * sheet brought in, so that the sheet can be removed as a unit. Names share one space across
 * sheets: a later frame replaces an earlier one of the same name.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/PlistReader.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// The numbers of a sheet-packer string such as "{{2,4},{30,40}}" or "{-1.5,2}", in order.
std::vector<float> _numbers(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            // A leading sign lets strtof read "-inf" or "-nan" too, and a huge exponent gives
            // infinity; _allFinite rejects these afterwards.
            float value = std::strtof(p, &end);
            // A lone sign or point is no number and leaves end at p, so without this step the loop
            // would never advance.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// Only finite numbers make a frame: a NaN would pass every bounds test below.
bool _allFinite(const std::vector<float>& numbers) {
    return std::all_of(numbers.begin(), numbers.end(), [](float n) { return std::isfinite(n); });
}

bool _readRect(const Value& value, Rect& out) {
    std::vector<float> n = _numbers(value.asString());
    // The count must match exactly: "{{2,4},{30,40}}" gives 2, 4, 30 and 40, while a missing or
    // extra number refuses the whole rectangle.
    if (n.size() != 4 || !_allFinite(n))
        return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool _readPair(const Value& value, float& a, float& b) {
    std::vector<float> n = _numbers(value.asString());
    if (n.size() != 2 || !_allFinite(n))
        return false;
    a = n[0], b = n[1];
    return true;
}

// A missing key reads as Value::Null, so callers handle an absent entry and a null one alike.
const Value& _member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    std::string text = Files::getInstance()->getStringFromFile(plist);
    if (text.empty()) {
        log("sprite sheet %s: the file is missing or empty", plist.c_str());
        return false;
    }
    Value sheet = PlistReader::readDictionary(text, plist);
    if (sheet.isNull())
        return false;
    // The path as passed, not a resolved one, becomes the key in _namesByFile, so removal needs
    // the same spelling.
    return addSpriteFramesWithDictionary(sheet.asValueMap(), texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture* texture,
                                                     const std::string& sourceName) {
    if (!texture) {
        log("sprite sheet %s: no texture to cut the frames from", sourceName.c_str());
        return false;
    }
    const Value& frames = _member(sheet, "frames");
    if (frames.getType() != Value::Type::MAP) {
        log("sprite sheet %s: no \"frames\" dictionary", sourceName.c_str());
        return false;
    }
    // A sheet that declares no format is read as format 2.
    int format = 2;
    const Value& metadata = _member(sheet, "metadata");
    if (metadata.getType() == Value::Type::MAP) {
        const Value& declared = _member(metadata.asValueMap(), "format");
        if (!declared.isNull())
            format = declared.asInt();
    }
    if (format < 1 || format > 3) {
        log("sprite sheet %s: format %d is not one this reader knows (1 to 3)", sourceName.c_str(),
            format);
        return false;
    }
    // Adding a sheet again appends its names a second time; repeats do no harm, since erasing an
    // absent name does nothing.
    std::vector<std::string>& names = _namesByFile[sourceName];
    for (const auto& [name, description] : frames.asValueMap()) {
        if (description.getType() != Value::Type::MAP) {
            log("sprite sheet %s: frame \"%s\" is not a dictionary", sourceName.c_str(),
                name.c_str());
            continue;
        }
        if (_addFrame(name, description.asValueMap(), format, texture, sourceName))
            names.push_back(name);
    }
    // True even when every frame was skipped: the result tells only that the sheet itself could be
    // read.
    return true;
}

bool SpriteFrameCache::_addFrame(const std::string& name, const ValueMap& description, int format,
                                 Texture* texture, const std::string& sourceName) {
    // Format 3 has its own key names. Formats 1 and 2 share the older ones, but in format 1 the
    // rotation entry is ignored.
    const bool modern = format == 3;
    Rect rect;
    Vec2 offset;
    Size original;
    bool ok = _readRect(_member(description, modern ? "textureRect" : "frame"), rect);
    const Value& offsetValue = _member(description, modern ? "spriteOffset" : "offset");
    // A missing offset or original size is accepted and keeps its default, whereas one that is
    // present but unreadable refuses the frame. SpriteFrame::create replaces an original size of
    // zero with that of the rectangle.
    ok = ok && (offsetValue.isNull() || _readPair(offsetValue, offset.x, offset.y));
    const Value& sizeValue = _member(description, modern ? "spriteSourceSize" : "sourceSize");
    ok = ok && (sizeValue.isNull() || _readPair(sizeValue, original.width, original.height));
    const bool rotated =
        format >= 2 && _member(description, modern ? "textureRotated" : "rotated").asBool();
    if (!ok || rect.size.width <= 0 || rect.size.height <= 0 || original.width < 0 ||
        original.height < 0) {
        log("sprite sheet %s: frame \"%s\" has no readable rectangle", sourceName.c_str(),
            name.c_str());
        return false;
    }
    // A rotated frame covers its height across the texture and its width down it.
    const float wide = rotated ? rect.size.height : rect.size.width;
    const float high = rotated ? rect.size.width : rect.size.height;
    // A rotated 30 x 40 picture takes 40 pixels across and 30 down, so on a texture 64 pixels wide
    // its x may be at most 24.
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + wide > texture->getPixelsWide() ||
        rect.origin.y + high > texture->getPixelsHigh()) {
        log("sprite sheet %s: frame \"%s\" reaches outside the %d x %d texture", sourceName.c_str(),
            name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    Ptr<SpriteFrame> frame = SpriteFrame::create(texture, rect, rotated, offset, original);
    _frames[name] = frame;
    return true;
}

void SpriteFrameCache::addSpriteFrame(Ptr<SpriteFrame> frame, const std::string& name) {
    if (frame)
        _frames[name] = std::move(frame);
}

// The caller gets no reference of its own: the pointer lasts while the cache or another holder
// keeps the frame.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto found = _namesByFile.find(plist);
    if (found == _namesByFile.end())
        return;
    // Works by name alone, so a frame registered later under one of these names goes too.
    for (const std::string& name : found->second)
        _frames.erase(name);
    _namesByFile.erase(found);
}

// Leaves _namesByFile as it is; names without a frame are passed over when their sheet is removed.
void SpriteFrameCache::removeSpriteFramesFromTexture(Texture* texture) {
    std::erase_if(_frames,
                  [texture](const auto& entry) { return entry.second->getTexture() == texture; });
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 is the reference in _frames itself. Frames hold their textures, so this has to
    // run before TextureCache::removeUnusedTextures for those textures to count as unused.
    std::erase_if(_frames,
                  [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _namesByFile.clear();
}

}  // namespace engine
