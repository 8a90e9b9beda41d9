#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/runtime/Scheduler.h"
#include "game/services/LuSingleton.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // Compact JSON, replacing the file atomically; false when it cannot be written, with the
    // reason in `failure` when given (nothing is logged: the caller says what it means).
    bool saveJsonToFile(const rapidjson::Document& document, const std::string& path,
                        std::string* failure = nullptr);
    // Copies a file (found through the search paths), replacing `dst` atomically; false with
    // the reason as above. A source that cannot be read copies nothing.
    bool copyFile(const std::string& src, const std::string& dst, std::string* failure = nullptr);
    std::string basename(const std::string& path) const;  // the folder part; any thread
    // True when a component of `path` between '/' or '\\' separators is exactly "..": a path
    // from outside that could climb out of the folder it is meant for. Any thread.
    static bool hasParentComponent(std::string_view path);
    int64_t getCurrentTimestamp();  // whole seconds since 1970 UTC

    // What one archive may unpack to: an entry as large as a download may be, and the whole a
    // few times that. Larger archives are refused before anything is written.
    static constexpr uint64_t kMaxEntryBytes = uint64_t{64} << 20;
    static constexpr uint64_t kMaxArchiveBytes = uint64_t{256} << 20;
    // And the most entries it may hold: every entry costs a file, and a seed or a game's archive
    // holds a few dozen.
    static constexpr uint64_t kMaxEntries = 10'000;

    // Extracts every entry to root + entry name (an empty root: the zip's own folder), making
    // the folders a file entry lies in where the archive lists none. The archive's whole list is
    // checked first: an entry whose name could leave the root, more entries or sizes over the
    // caps, refuse the archive with nothing written. `written`, when given, receives
    // the names of the entries written, in the archive's order (folders end with '/'). Any
    // thread.
    bool decompress(const std::string& zipPath, const std::string& root,
                    std::vector<std::string>* written = nullptr);
    // Extracts on a worker thread; the callback then runs once on the main thread.
    void decompressAsync(const std::string& zipPath, const std::string& root,
                         std::function<void(bool)> callback);

private:
    friend class LuSingleton<LuUtils>;

    LuUtils() = default;
    void _decompress(std::string zipPath, std::string root, engine::Scheduler::Port& port,
                     uint64_t ticket, std::function<void(bool)> callback);
};
