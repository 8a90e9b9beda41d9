/*
 * Clears the writable directory of what interrupted runs left behind, going by the shape of a
 * file's name and, for seed folders, by their place as well. One recursive walk gathers the
 * matching paths, then a second loop deletes them. The name tests are strict about the digits or
 * random characters they expect, since a match means deletion.
 */
#include "game/moregames/LuLeftovers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuSeedCatalog.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kRandomPart = 6;  // the XXXXXX of mkstemp and mkdtemp

// False on empty text, so a name with nothing where the digits or letters belong does not match.
// The cast is needed because isdigit and isalnum are undefined for negative char values, which the
// bytes of a non-ASCII name can be.
bool _allOf(std::string_view text, int (*kind)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [kind](char c) {
        return kind(static_cast<unsigned char>(c));
    });
}

// "<name>.<pid>-<n>.part", the downloader's partial body.
bool _isPartialDownload(std::string_view name) {
    constexpr std::string_view kSuffix = ".part";
    if (!name.ends_with(kSuffix))
        return false;
    name.remove_suffix(kSuffix.size());
    // Searched from the end, so dashes and dots in the file's own name do not matter:
    // "my-pic.png.123-4.part" gives "4" after the last dash and "123" between it and the dot
    // before.
    const size_t dash = name.rfind('-');
    const size_t dot = name.rfind('.', dash);
    return dash != std::string_view::npos && dot != std::string_view::npos &&
           _allOf(name.substr(dash + 1), isdigit) &&
           _allOf(name.substr(dot + 1, dash - dot - 1), isdigit);
}

// "<name>.tmp-XXXXXX", an atomic save that never reached its rename.
bool _isUnfinishedSave(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    // The strict comparison asks for at least one character before the mark: ".tmp-Ab12Cd" by
    // itself does not match.
    return name.size() > kMark.size() + kRandomPart &&
           name.substr(name.size() - kRandomPart - kMark.size(), kMark.size()) == kMark &&
           _allOf(name.substr(name.size() - kRandomPart), isalnum);
}

bool _isStagingFolder(std::string_view name) {
    const std::string_view prefix = LuSeedCatalog::kStagingPrefix;
    // "seed" alone was the one staging folder of earlier versions.
    return name == "seed" ||
           (name.size() == prefix.size() + kRandomPart && name.starts_with(prefix) &&
            _allOf(name.substr(prefix.size()), isalnum));
}

bool _isLeftoverFile(std::string_view name) {
    return _isPartialDownload(name) || _isUnfinishedSave(name);
}

}  // namespace

int LuLeftovers::remove(const std::string& writablePath) {
    // Deleting waits until the walk is over, so the iterator does not step through folders that
    // are changing under it.
    std::vector<fs::path> stale;
    std::error_code ec;
    const fs::path received = fs::path(writablePath + LuCatalog::kReceivedFolder).parent_path();
    for (auto it = fs::recursive_directory_iterator(writablePath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_directory(kind) && it->path().parent_path() == received &&
            _isStagingFolder(name)) {
            stale.push_back(it->path());
            // remove_all takes the folder with its contents, so the walk need not enter it.
            it.disable_recursion_pending();
        } else if (it->is_regular_file(kind) && _isLeftoverFile(name)) {
            stale.push_back(it->path());
        }
    }
    int removed = 0;
    for (const fs::path& path : stale) {
        std::error_code removeError;
        if (fs::remove_all(path, removeError) > 0)
            ++removed;
        else if (removeError)
            engine::log("LuLeftovers : cannot remove %s: %s", path.c_str(),
                        removeError.message().c_str());
    }
    if (removed > 0)
        engine::log(
            "LuLeftovers : removed %d unfinished files of earlier runs (partial "
            "downloads, unfinished saves, seed staging) from %s",
            removed, writablePath.c_str());
    return removed;
}
