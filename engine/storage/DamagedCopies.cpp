/*
 * Sets a damaged file aside by renaming it, with its companions, to a name holding the wall-clock
 * seconds and a move number, then deletes the oldest copies. The directory listing is the only
 * record: _copies() parses the names back into keys, moveAside() takes the next number from them,
 * and _prune() works on the list gathered before the move.
 */
#include "engine/storage/DamagedCopies.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kMark = ".corrupt-";

// Reads the digits at `at` into `value`; false when there are none.
bool _readNumber(const std::string& text, size_t& at, long long& value) {
    const size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    // At most 18 digits, which fit a long long, so stoll cannot throw.
    if (at == start || at - start > 18)
        return false;
    value = std::stoll(text.substr(start, at - start));
    return true;
}

// Whether anything, a dangling link included, has the name.
bool _present(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(name, ec));
}

}  // namespace

std::string DamagedCopies::moveAside(const std::string& path,
                                     const std::vector<std::string>& companionSuffixes,
                                     std::string& failure) {
    const std::string stamp = std::to_string(Clock::get().wallTime().seconds);
    const Copies existing = _copies(path);
    // The highest move number comes first in the map. Counting moves keeps the order right even
    // when the clock is set back.
    long long move = existing.empty() ? 1 : existing.begin()->first.first + 1;
    auto nameFor = [&] { return path + kMark + stamp + "-" + std::to_string(move); };
    auto taken = [&](const std::string& name) {
        return _present(name) ||
               std::any_of(companionSuffixes.begin(), companionSuffixes.end(),
                           [&](const std::string& s) { return _present(name + s); });
    };
    // Companion names must be free too, since a rename can replace an existing file.
    while (taken(nameFor()))
        ++move;
    const std::string aside = nameFor();
    std::error_code ec;
    // The main file goes first: if that fails, companions and old copies are left untouched.
    fs::rename(path, aside, ec);
    if (ec) {
        failure = ec.message();
        return {};
    }
    for (const std::string& suffix : companionSuffixes) {
        std::error_code ignored;
        if (_present(path + suffix))
            fs::rename(path + suffix, aside + suffix, ignored);
    }
    _prune(existing);
    return aside;
}

DamagedCopies::Copies DamagedCopies::_copies(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kMark;
    Copies copies;
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        size_t at = prefix.size();
        long long seconds = 0, move = 0;
        if (!_readNumber(name, at, seconds))
            continue;  // not one of ours
        // The digit check keeps a companion suffix such as "-wal" from being read as a move
        // number. Names without a number keep move 0 and rank as oldest.
        if (at + 1 < name.size() && name[at] == '-' &&
            std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
            ++at;
            _readNumber(name, at, move);
        }
        // A copy and its companions share a key, so they are pruned together.
        copies[{move, seconds}].push_back(it->path());
    }
    return copies;
}

void DamagedCopies::_prune(const Copies& older) {
    size_t kept = 1;  // the copy just moved, the newest of all
    // If kKept were 3, the two newest older copies would stay and the rest go.
    for (const auto& [key, files] : older) {
        if (++kept <= kKept)
            continue;
        for (const fs::path& old : files) {
            std::error_code removeError;
            fs::remove(old, removeError);
            if (removeError)
                logAt(LogLevel::WARNING, "DamagedCopies", "cannot remove the old copy %s: %s",
                      old.c_str(), removeError.message().c_str());
        }
    }
}

}  // namespace engine
