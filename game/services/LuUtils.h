#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "game/services/LuSingleton.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Small services of the more-games centre: JSON to value trees, JSON files, file copies, paths,
// the current time, and zip extraction. Stateless; main thread except where a member says so.
class LuUtils : public engine::Ref, public LuSingleton<LuUtils> {
public:
    // Deeper documents are refused as malformed: no catalog comes near it, and RapidJSON's
    // writer and the conversion to values recurse once per level.
    static constexpr int kMaxJsonDepth = 64;

    bool init() { return true; }

    // Parses without recursion on the stack; false (and a null document) for malformed text or
    // text nested deeper than kMaxJsonDepth. Any thread.
    static bool parseJson(const std::string& text, rapidjson::Document& document);

    engine::Value parseJsonValue(rapidjson::Value& value);
    // An empty map when the file is unreadable, malformed, or holds no object at its root.
    engine::ValueMap getValueMapFromJsonFile(const std::string& path);
    // Compact JSON, replacing the file atomically; false when it cannot be written.
    bool saveJsonToFile(const rapidjson::Document& document, const std::string& path);
    void copyFile(const std::string& src, const std::string& dst);
    std::string basename(const std::string& path) const;  // the folder part; any thread
    // True when a component of `path` between '/' or '\\' separators is exactly "..": a path
    // from outside that could climb out of the folder it is meant for. Any thread.
    static bool hasParentComponent(std::string_view path);
    int64_t getCurrentTimestamp();  // whole seconds since 1970 UTC

    // Extracts every entry to root + entry name (an empty root: the zip's own folder). Entries
    // whose names could leave the root are refused. Any thread.
    bool decompress(const std::string& zipPath, const std::string& root);
    // Extracts on a worker thread; the callback then runs once on the main thread.
    void decompressAsync(const std::string& zipPath, const std::string& root,
                         std::function<void(bool)> callback);

private:
    friend class LuSingleton<LuUtils>;

    LuUtils() = default;
    void _decompress(std::string zipPath, std::string root, uint64_t ticket,
                     std::function<void(bool)> callback);
};
