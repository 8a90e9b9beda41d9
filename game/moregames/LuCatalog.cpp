/*
 * Parses catalog JSON, shortens its long texts and checks the type of each field it reads. parse
 * passes the document through cutLongTexts, so the string values it leaves are within their caps;
 * member names are not shortened. The readers give a default when a member is absent or of another
 * kind, while the checks on ids, entries and manifests only report and leave the decision to the
 * caller.
 */
#include "game/moregames/LuCatalog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "game/app/LuFramework.h"
#include "game/services/LuUtils.h"

namespace {

// Null covers both an absent name and a value that is no object. The type is tested first because
// RapidJSON's FindMember may only be called on an object. The result points into the document and
// lasts only as long as that value does.
const rapidjson::Value* _member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026, three bytes

// The length in bytes of `text` cut to what its cap allows with room for the ellipsis, or npos
// when it fits as it is. A title counts code points, any other text bytes; either way the cut
// falls between two whole UTF-8 sequences.
size_t _cutLength(std::string_view text, bool isTitle) {
    if (!isTitle) {
        if (text.size() <= LuCatalog::kMaxTextBytes)
            return std::string_view::npos;
        size_t end = 0;
        const size_t room = LuCatalog::kMaxTextBytes - std::strlen(kEllipsis);
        // Steps over whole sequences while they fit. With a cap of 10 bytes the room is 7: after
        // five ASCII letters a three-byte character would end at 8, so the cut stays at 5 and the
        // ellipsis brings the text to 8 bytes.
        while (end < text.size()) {
            const size_t next = end + engine::utf8::decodeAt(text, end).length;
            if (next > room)
                break;
            end = next;
        }
        return end;
    }
    // The text fits if its first kMaxTitleChars code points already span it all. Otherwise one
    // fewer is kept to make room for the ellipsis: with a cap of 5, a title of 7 keeps 4.
    if (engine::utf8::prefixBytes(text, LuCatalog::kMaxTitleChars) == text.size())
        return std::string_view::npos;
    return engine::utf8::prefixBytes(text, LuCatalog::kMaxTitleChars - 1);
}

}  // namespace

bool LuCatalog::parse(const std::string& text, rapidjson::Document& document, const char* source) {
    if (!LuUtils::parseJson(text, document))
        return false;
    std::string first;
    if (const size_t cut = cutLongTexts(document, &first)) {
        engine::log(
            "LuCatalog : %s: %zu texts were longer than a catalog text may be (a title "
            "%zu characters, any other text %zu bytes) and were cut, the first to "
            "\"%s…\"",
            source, cut, kMaxTitleChars, kMaxTextBytes, first.c_str());
    }
    return true;
}

// Returns how many strings were cut. The list is worked from its end, so `first` gets the first
// text cut in that order, which need not be the first in the document.
size_t LuCatalog::cutLongTexts(rapidjson::Document& document, std::string* first) {
    // Walked with a list of its own: the document may be as deep as the parser allows.
    struct Pending {
        rapidjson::Value* value;
        // True only for a value directly under a member named "title"; strings in an array or
        // object below it are judged by their own place.
        bool isTitle;
    };
    std::vector<Pending> pending = {{&document, false}};
    size_t cut = 0;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        rapidjson::Value& value = *next.value;
        if (value.IsObject()) {
            for (auto& member : value.GetObject()) {
                pending.push_back(
                    {&member.value, std::strcmp(member.name.GetString(), "title") == 0});
            }
        } else if (value.IsArray()) {
            for (auto& element : value.GetArray())
                pending.push_back({&element, false});
        } else if (value.IsString()) {
            const std::string_view textValue(value.GetString(), value.GetStringLength());
            const size_t length = _cutLength(textValue, next.isTitle);
            if (length == std::string_view::npos)
                continue;
            // Built in a separate string, since textValue still views the bytes of the value being
            // replaced.
            std::string shortened(textValue.substr(0, length));
            shortened += kEllipsis;
            // Only the first cut fills `first`. The slice at 40 bytes may split a character, hence
            // the pass through sanitized.
            if (cut++ == 0 && first)
                *first = engine::utf8::sanitized(std::string_view(shortened).substr(0, 40));
            // Given an allocator, SetString copies the bytes into the document, so `shortened` may
            // end here. Only strings are replaced, so the pointers still pending stay valid.
            value.SetString(shortened.data(), static_cast<rapidjson::SizeType>(shortened.size()),
                            document.GetAllocator());
        }
    }
    return cut;
}

// An id becomes part of a picture's file name, so separators and double dots, which could lead out
// of the picture folder, are refused, as is a NUL, which would end a C path early. "a.b" passes
// and "a..b" does not.
bool LuCatalog::isSafeId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdBytes &&
           id.find_first_of("/\\") == std::string_view::npos &&
           id.find("..") == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

bool LuCatalog::isReadableEntry(const rapidjson::Value& entry) {
    return entry.IsObject() &&
           std::all_of(kRequiredTexts.begin(), kRequiredTexts.end(),
                       [&entry](const char* name) { return hasText(entry, name); });
}

bool LuCatalog::isUsableGame(const rapidjson::Value& id, const rapidjson::Value& entry) {
    // The type test has to come first, as GetString is only valid on a string.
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

// Null means no objection, which is also the answer for a manifest without a games object. A list
// of exactly kMaxGames still passes.
const char* LuCatalog::whyRefused(const rapidjson::Value* manifest) {
    const rapidjson::Value* games = getGames(manifest);
    if (games != nullptr && games->MemberCount() > kMaxGames) {
        return "it lists more games than a catalog may hold";
    }
    return nullptr;
}

// For example 4294967301, which is 2^32 + 5, reads as 5, and 4294967295 reads as -1.
int32_t LuCatalog::readInt(const rapidjson::Value& object, const char* name) {
    // A larger integer keeps its low 32 bits, as every integer conversion of the game does.
    return static_cast<int32_t>(static_cast<uint32_t>(readInt64(object, name)));
}

// Integers above the signed range are taken as unsigned and wrap, so 2^63 becomes the lowest
// int64. A number written as 2.0 is a double to RapidJSON and reads as 0, just like a missing
// member.
int64_t LuCatalog::readInt64(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = _member(object, name);
    if (value == nullptr) {
        return 0;
    }
    if (value->IsInt64()) {
        return value->GetInt64();
    }
    if (value->IsUint64()) {
        return static_cast<int64_t>(value->GetUint64());
    }
    return 0;
}

double LuCatalog::readNumber(const rapidjson::Value& object, const char* name, double fallback) {
    const rapidjson::Value* value = _member(object, name);
    return value != nullptr && value->IsNumber() ? value->GetDouble() : fallback;
}

// Uses the stored length, so a NUL inside the text does not end it. An absent text and an empty
// one look alike here; hasText tells them apart.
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

// Nothing is put between the folder and the name, so kPictureFolder has to bring its own
// separator.
std::string LuCatalog::picturePath(const std::string& writablePath, std::string_view name) {
    return writablePath + "/" + kPictureFolder + std::string(name);
}
