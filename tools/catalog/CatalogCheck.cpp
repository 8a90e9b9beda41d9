/*
 * Reads a catalog folder and turns each broken rule into a line of text, with separate lists for
 * faults and for warnings. The catalog check comes first: it keeps the parsed document and the ids
 * of the games that passed, and the picture checks walk those ids while the version check compares
 * against the document. Results are mostly judged by whether the fault list grew during the call,
 * so earlier faults do not spoil a later check. The lists and the ids are only ever added to, so
 * use a fresh object for each run.
 */
#include "tools/catalog/CatalogCheck.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "game/moregames/LuCatalog.h"
#include "game/services/LuUtils.h"

namespace fs = std::filesystem;

namespace {

// Words a JSON type so that it fits after "must be ..., not".
const char* _typeName(const rapidjson::Value& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "a boolean";
        case rapidjson::kObjectType:
            return "an object";
        case rapidjson::kArrayType:
            return "an array";
        case rapidjson::kStringType:
            return "text";
        case rapidjson::kNumberType:
            // For a member that has just failed `IsInt`, 3.5 is called a fraction and 3000000000
            // an integer out of range.
            return v.IsDouble() ? "a fraction" : "an integer out of range";
    }
    return "unknown";
}

std::string _quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Binary mode hands the parser the bytes exactly as stored. An empty file counts as read and gives
// empty text; false means that it could not be opened or that reading broke off.
bool _readFile(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Built once and shared. These are the folder names below "manifest/", and the order is the one in
// which the folders are checked and published.
const std::vector<std::string>& CatalogCheck::profiles() {
    static const std::vector<std::string> names = {"2k", "1080p", "720p", "480p"};
    return names;
}

CatalogCheck::CatalogCheck(fs::path dir) : _dir(std::move(dir)) {}

void CatalogCheck::_fault(const std::string& where, const std::string& message) {
    _faults.push_back(where + ": " + message);
}

// Passes the file through three gates, readable, parsable and an object at the top, and stops at
// the first that fails. A false result always comes with a new fault, which `checkVersionFile`
// relies on.
bool CatalogCheck::readJson(const std::string& name, rapidjson::Document& doc) {
    std::string text;
    if (!_readFile(_dir / name, text)) {
        _fault(name, "cannot be read (" + (_dir / name).string() + ")");
        return false;
    }
    if (!LuUtils::parseJson(text, doc)) {
        _fault(name, "is not valid JSON (or is nested deeper than " +
                         std::to_string(LuUtils::kMaxJsonDepth) + " levels)");
        return false;
    }
    if (!doc.IsObject()) {
        _fault(name, std::string("must hold one object, not ") + _typeName(doc));
        return false;
    }
    std::string first;
    // Texts that are too long give one warning for the whole file, with their count and the first
    // of them; the file still passes.
    if (const size_t cut = LuCatalog::cutLongTexts(doc, &first)) {
        _warnings.push_back(
            name + ": " + std::to_string(cut) + " text(s) longer than the game keeps (a title " +
            std::to_string(LuCatalog::kMaxTitleChars) + " characters, any other text " +
            std::to_string(LuCatalog::kMaxTextBytes) +
            " bytes): the game cuts them, the first to \"" + first + "...\"");
    }
    return true;
}

// Goes on through all the rules after a fault, except when the file cannot be loaded at all.
// Warnings do not affect the result.
bool CatalogCheck::checkCatalog() {
    const size_t before = _faults.size();
    const std::string file = "manifest.js";
    if (!readJson(file, _catalog)) {
        return false;
    }
    // Set as soon as the file is a JSON object, even if rules below fail, so that `checkAll` can
    // still examine the pictures and the version file.
    _catalogLoaded = true;

    // Integer members of the catalog itself; "version" must be there, or no version file can
    // ever announce this catalog as newer.
    if (!_catalog.HasMember("version")) {
        _fault(file, "\"version\" is missing");
    }
    // Absent members pass here; of these three only "version" is required, and its absence was
    // reported above.
    for (const char* name : {"version", "lastCheckedUpdate", "lastCheckedReview"}) {
        const auto it = _catalog.FindMember(name);
        if (it != _catalog.MemberEnd() && !it->value.IsInt64()) {
            _fault(file, _quoted(name) + " must be an integer, not " + _typeName(it->value));
        }
    }
    // The `IsInt64` test keeps this from adding a second fault for a value already reported as no
    // integer. A version of 3000000000 passes the loop above and is caught here, since it exceeds
    // 2147483647.
    if (_catalog.HasMember("version") && _catalog["version"].IsInt64() &&
        !_catalog["version"].IsInt()) {
        _fault(file, "\"version\" does not fit in 32 bits");
    }
    if (_catalog.HasMember("frequency") && !_catalog["frequency"].IsNumber()) {
        _fault(file, std::string("\"frequency\" must be a number of seconds, not ") +
                         _typeName(_catalog["frequency"]));
    }
    if (_catalog.HasMember("available") && !_catalog["available"].IsArray()) {
        _fault(file, std::string("\"available\" must be an array, not ") +
                         _typeName(_catalog["available"]));
    }

    const auto games = _catalog.FindMember("games");
    if (games == _catalog.MemberEnd()) {
        _fault(file, "\"games\" is missing: the game would refuse this catalog");
    } else if (!games->value.IsObject()) {
        _fault(file, std::string("\"games\" must be an object, not ") + _typeName(games->value));
    } else {
        // A refusal concerns the catalog as a whole, so the games are still checked one by one
        // afterwards.
        if (const char* reason = LuCatalog::whyRefused(&_catalog)) {
            _fault(file, std::string("the game would refuse this catalog: ") + reason + " (" +
                             std::to_string(games->value.MemberCount()) + ", at most " +
                             std::to_string(LuCatalog::kMaxGames) + ")");
        }
        // The parser keeps members with equal names, and a lookup finds just the first, so repeats
        // show up only by walking the members. The first entry is checked; each later one gets a
        // fault and is skipped.
        std::set<std::string> seen;
        for (const auto& game : games->value.GetObject()) {
            // Built with its length because a JSON name may contain a zero character, which would
            // otherwise cut the id short.
            const std::string id(game.name.GetString(), game.name.GetStringLength());
            if (!seen.insert(id).second) {
                _fault(file + ": games." + _quoted(id),
                       "appears twice (the game reads the first one only)");
                continue;
            }
            _checkGame(id, game.value);
        }
    }
    return _faults.size() == before;
}

// Checks one entry and adds its id to `_gameIds` if nothing was wrong. An unusable id or an entry
// that is no object ends the check at once, as the member lookups below need an object.
void CatalogCheck::_checkGame(const std::string& id, const rapidjson::Value& entry) {
    const std::string where = "manifest.js: games." + _quoted(id);
    const size_t before = _faults.size();
    if (!LuCatalog::isSafeId(id)) {
        _fault(where, "the id is not a safe file name (empty, a separator, \"..\" or longer than " +
                          std::to_string(LuCatalog::kMaxIdBytes) + " bytes)");
        return;
    }
    if (!entry.IsObject()) {
        _fault(where, std::string("must be an object, not ") + _typeName(entry));
        return;
    }
    for (const char* name : LuCatalog::kRequiredTexts) {
        // Two messages for two cases: a member that is absent or not text, and one that is text
        // but reads as empty.
        if (!LuCatalog::hasText(entry, name)) {
            _fault(where, _quoted(name) + " is required text");
        } else if (LuCatalog::readText(entry, name).empty()) {
            _fault(where, _quoted(name) + " is empty");
        }
    }
    for (const char* name : {"weight", "version", "since", "rversion", "state"}) {
        const auto it = entry.FindMember(name);
        if (it != entry.MemberEnd() && !it->value.IsInt()) {
            _fault(where, _quoted(name) + " must be a 32-bit integer, not " + _typeName(it->value));
        }
    }
    const auto link = entry.FindMember("link");
    if (link != entry.MemberEnd()) {
        // A link that is not text becomes an empty address and so fails the same test. `rfind`
        // from position 0 can match only at the very start, which makes it a prefix test; it
        // respects case.
        const std::string address = link->value.IsString() ? link->value.GetString() : "";
        const bool openable = address.rfind("https://", 0) == 0 ||
                              address.rfind("http://", 0) == 0 ||
                              address.rfind("market://", 0) == 0;
        if (!openable) {
            _fault(where, "\"link\" must be an http, https or market address");
        }
    }
    // Only games that passed are looked for in the picture folders.
    if (_faults.size() == before) {
        _gameIds.push_back(id);
    }
}

void CatalogCheck::_checkPicture(const fs::path& file, const std::string& where) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        _fault(where, "is missing");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // A WebP file starts with "RIFF", four bytes of size and then "WEBP", 12 bytes in all. The
    // size is not compared and the picture is not decoded; a file shorter than 12 bytes fails on
    // the count.
    char header[12] = {};
    in.read(header, sizeof header);
    if (in.gcount() != sizeof header || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WEBP", 4) != 0) {
        _fault(where, "is not a WebP picture");
    }
}

// A missing folder is a fault here, because the caller asked for this very profile;
// `checkPictures` only warns about it. With no ids collected, only the folder itself is tested.
bool CatalogCheck::checkProfile(const std::string& profile) {
    const size_t before = _faults.size();
    const fs::path folder = _dir / "manifest" / profile;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        _fault("manifest/" + profile, "profile folder is missing");
        return false;
    }
    for (const std::string& id : _gameIds) {
        for (const std::string& name : {LuCatalog::iconName(id), LuCatalog::featureName(id)}) {
            _checkPicture(folder / name,
                          "manifest/" + profile + "/" + name + " (game " + _quoted(id) + ")");
        }
    }
    return _faults.size() == before;
}

bool CatalogCheck::checkPictures() {
    const size_t before = _faults.size();
    const fs::path root = _dir / "manifest";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        _fault("manifest/", "picture folder is missing");
        return false;
    }
    // Every entry is judged by name, plain files included, so a stray file beside the profile
    // folders is a fault.
    for (const auto& item : fs::directory_iterator(root, ec)) {
        const std::string name = item.path().filename().string();
        const auto& known = profiles();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            _fault("manifest/" + name, "is not a profile folder (2k, 1080p, 720p or 480p)");
        }
    }
    // One folder out of four gives three warnings and no fault; none at all gives four warnings
    // and the fault below.
    int present = 0;
    for (const std::string& profile : profiles()) {
        if (fs::is_directory(root / profile, ec)) {
            ++present;
            checkProfile(profile);
        } else {
            _warnings.push_back("manifest/" + profile +
                                ": profile folder is missing; devices of that profile get no "
                                "pictures");
        }
    }
    if (present == 0) {
        _fault("manifest/", "holds no profile folder");
    }
    return _faults.size() == before;
}

bool CatalogCheck::checkVersionFile() {
    const std::string file = "manifest-version.js";
    rapidjson::Document version;
    if (!readJson(file, version)) {
        // Extends the fault that `readJson` has just added, so the list cannot be empty here.
        _faults.back() += " (write it with: catalog version DIR)";
        return false;
    }
    if (!version.HasMember("version") || !version["version"].IsInt()) {
        _fault(file, "\"version\" must be a 32-bit integer");
        return false;
    }
    // The comparison needs a usable version on both sides. When the catalog has none,
    // `checkCatalog` has already said so, and the version file is judged by itself.
    if (_catalogLoaded && _catalog.IsObject() && _catalog.HasMember("version") &&
        _catalog["version"].IsInt() &&
        version["version"].GetInt() != _catalog["version"].GetInt()) {
        _fault(file, "announces version " + std::to_string(version["version"].GetInt()) +
                         " but manifest.js is version " +
                         std::to_string(_catalog["version"].GetInt()) +
                         " (write it with: catalog version DIR)");
        return false;
    }
    return true;
}

// The results are stored before they are combined, so a faulty catalog does not keep the other
// checks from running. Only a catalog that could not be loaded skips the pictures.
bool CatalogCheck::checkAll() {
    const bool catalog = checkCatalog();
    const bool pictures = _catalogLoaded && checkPictures();
    const bool version = checkVersionFile();
    return catalog && pictures && version;
}
