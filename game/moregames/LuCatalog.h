#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

// The read rules of the more-games catalog ("manifest.js"), shared by every reader: the games
// manager, the more-games scene and the cross-promotion draw. The catalog arrives from a server,
// so a member of the wrong type reads as absent, and an entry that lacks a required text member
// or whose id is not a safe file-name part is skipped by every reader.
class LuCatalog {
public:
    static constexpr int kDefaultFrequency = 86400;  // seconds between two update checks

    // The catalog's files. On the server they lie below kServerFolder; on the device the catalog
    // and kPictureFolder lie in the writable directory, and what arrives from the server lands
    // in kReceivedFolder first. The seed archive is a resource.
    static constexpr const char* kCatalogFile = "manifest.js";
    static constexpr const char* kVersionFile = "manifest-version.js";
    static constexpr const char* kSeedArchive = "manifest.zip";
    static constexpr const char* kPictureFolder = "manifest/";
    static constexpr const char* kServerFolder = "/data/android/";
    static constexpr const char* kReceivedFolder = "temp/";
    // The text members every entry must carry.
    static constexpr std::array<const char*, 3> kRequiredTexts = {"title", "bundleId", "type"};

    // A game id names files ("manifest/" + id + "-icon.webp"): no separator, no "..", not empty,
    // and short enough for a file name with its ending.
    static constexpr size_t kMaxIdBytes = 200;
    static bool isSafeId(std::string_view id);
    // An object carrying every one of kRequiredTexts as text.
    static bool isReadableEntry(const rapidjson::Value& entry);
    // What every reader takes: a safe id and a readable entry.
    static bool isUsableGame(const rapidjson::Value& id, const rapidjson::Value& entry);

    // The "games" object of an available catalog, or null (no document, no object root, no
    // "games" object). LuGameIndex finds a game in it by id.
    static const rapidjson::Value* getGames(const rapidjson::Value* manifest);

    // The most games a catalog may hold: more than the more-games list and the draw could ever
    // use. A catalog with more is refused as a bad one, so that a server cannot make every start
    // read, index and fetch pictures for an endless list.
    static constexpr rapidjson::SizeType kMaxGames = 256;
    // The downloads a catalog can ask for: the version file, the catalog and two pictures a game.
    static constexpr rapidjson::SizeType kMaxDownloads = 2 + 2 * kMaxGames;
    // Why a catalog whose "games" could be read must still be refused, or null.
    static const char* whyRefused(const rapidjson::Value* manifest);

    // The longest texts a catalog may carry: a title is shown on one line of the more-games list,
    // and nothing else is shown at all. A longer text is cut at parse and ends in an ellipsis,
    // so that no reader lays out, draws or saves more.
    static constexpr size_t kMaxTitleChars = 200;  // code points, the ellipsis included
    static constexpr size_t kMaxTextBytes = 4096;  // any other text, whole UTF-8 sequences
    // Parses catalog JSON (the catalog, the version file) as LuUtils::parseJson does, then cuts
    // every text over its cap, with one log line naming `source` when any was cut. False (and a
    // null document) when the text does not parse.
    static bool parse(const std::string& text, rapidjson::Document& document, const char* source);
    // The cut itself: every text of `document` over its cap, the number cut, and the first as it
    // now begins in `first` when given. The maker's tool warns with it.
    static size_t cutLongTexts(rapidjson::Document& document, std::string* first = nullptr);

    // Members of the wrong type read as absent: 0, the fallback, or an empty text.
    static int32_t readInt(const rapidjson::Value& object, const char* name);
    static int64_t readInt64(const rapidjson::Value& object, const char* name);
    static double readNumber(const rapidjson::Value& object, const char* name, double fallback);
    static std::string readText(const rapidjson::Value& object, const char* name);
    static bool hasText(const rapidjson::Value& object, const char* name);
    static bool hasInteger(const rapidjson::Value& object, const char* name);

    static std::string iconName(std::string_view id);     // id + "-icon.webp"
    static std::string featureName(std::string_view id);  // id + "-feature.webp"
    // The reader's form of a picture path: writable directory + "/manifest/" + name. The doubled
    // separator is kept on purpose: every reader builds the text the same way, so equal pictures
    // give equal texts.
    static std::string picturePath(const std::string& writablePath, std::string_view name);
};
