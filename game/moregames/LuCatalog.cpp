/*
 * Reads the games catalog tolerantly, turning missing or mistyped members into defaults instead of
 * errors. The readers look members up through _member, which also copes with a value that is no
 * object. The id and entry checks decide which games are taken, and the name helpers turn an id
 * into picture names and paths. Nothing here keeps state; what getGames returns points into the
 * caller's document and lasts no longer than it.
 */
#include "game/moregames/LuCatalog.h"

#include <algorithm>

#include "game/app/LuFramework.h"

namespace {

// RapidJSON's FindMember may be called on objects only, hence the type test first. Of repeated
// names the first is found.
const rapidjson::Value* _member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

// "chess-2" passes, while "a/b", ".." and also "a..b" fail. A NUL is refused too, because a path
// handed on as a C string would end there.
bool LuCatalog::isSafeId(std::string_view id) {
    return !id.empty() && id.find_first_of("/\\") == std::string_view::npos &&
           id.find("..") == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

bool LuCatalog::isReadableEntry(const rapidjson::Value& entry) {
    return entry.IsObject() &&
           std::all_of(kRequiredTexts.begin(), kRequiredTexts.end(),
                       [&entry](const char* name) { return hasText(entry, name); });
}

bool LuCatalog::isUsableGame(const rapidjson::Value& id, const rapidjson::Value& entry) {
    // The length is passed along so that a NUL inside the id reaches isSafeId instead of ending
    // the text early.
    return id.IsString() && isSafeId(std::string_view(id.GetString(), id.GetStringLength())) &&
           isReadableEntry(entry);
}

const rapidjson::Value* LuCatalog::getGames(const rapidjson::Value* manifest) {
    if (manifest == nullptr) {
        return nullptr;
    }
    const rapidjson::Value* games = _member(*manifest, "games");
    return games != nullptr && games->IsObject() ? games : nullptr;
}

const char* LuCatalog::whyRefused(const rapidjson::Value* manifest) {
    const rapidjson::Value* games = getGames(manifest);
    // 256 games pass and 257 are refused. A catalog without a "games" object gives null as well,
    // so null does not mean that there are games.
    if (games != nullptr && games->MemberCount() > kMaxGames) {
        return "it lists more games than a catalog may hold";
    }
    return nullptr;
}

// 4294967297 (2^32 + 1) reads as 1, and 4294967295 as -1.
int32_t LuCatalog::readInt(const rapidjson::Value& object, const char* name) {
    // A larger integer keeps its low 32 bits, as every integer conversion of the game does.
    return static_cast<int32_t>(static_cast<uint32_t>(readInt64(object, name)));
}

int64_t LuCatalog::readInt64(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = _member(object, name);
    if (value == nullptr) {
        return 0;
    }
    if (value->IsInt64()) {
        return value->GetInt64();
    }
    // Integers above the int64 range wrap: 18446744073709551615 becomes -1. A value written as 3.0
    // is no integer and ends up as 0 below.
    if (value->IsUint64()) {
        return static_cast<int64_t>(value->GetUint64());
    }
    return 0;
}

double LuCatalog::readNumber(const rapidjson::Value& object, const char* name, double fallback) {
    const rapidjson::Value* value = _member(object, name);
    return value != nullptr && value->IsNumber() ? value->GetDouble() : fallback;
}

std::string LuCatalog::readText(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = _member(object, name);
    return value != nullptr && value->IsString()
               ? std::string(value->GetString(), value->GetStringLength())
               : std::string();
}

bool LuCatalog::hasText(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = _member(object, name);
    return value != nullptr && value->IsString();
}

// Tells a stored 0 from a missing member, which readInt cannot.
bool LuCatalog::hasInteger(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = _member(object, name);
    return value != nullptr && (value->IsInt64() || value->IsUint64());
}

std::string LuCatalog::iconName(std::string_view id) {
    return std::string(id) + "-icon" + LuFramework::getImageExt();
}

std::string LuCatalog::featureName(std::string_view id) {
    return std::string(id) + "-feature" + LuFramework::getImageExt();
}

std::string LuCatalog::picturePath(const std::string& writablePath, std::string_view name) {
    return writablePath + "/" + kPictureFolder + std::string(name);
}
