/*
 * Renames a damaged file and its companions to a free name stamped with the wall-clock seconds,
 * then deletes the older copies. The names hold all the state: the move writes the seconds and a
 * counter into them, and the pruning parses both back to put the copies in order. Pruning runs
 * only once the main file has moved, so a failed move deletes nothing.
 */
#include "engine/storage/DamagedCopies.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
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
    // Longer runs are refused as well: 18 digits always fit a long long, so std::stoll cannot
    // throw for range.
    if (at == start || at - start > 18)
        return false;
    value = std::stoll(text.substr(start, at - start));
    return true;
}

}  // namespace

std::string DamagedCopies::moveAside(const std::string& path,
                                     const std::vector<std::string>& companionSuffixes,
                                     std::string& failure) {
    const std::string stamp = std::to_string(Clock::get().wallTime().seconds);
    std::string aside = path + kMark + stamp;
    // A name is free only when no companion name made from it exists either, because a rename
    // would replace that file.
    auto taken = [&](const std::string& name) {
        std::error_code ec;
        if (fs::exists(name, ec))
            return true;
        return std::any_of(companionSuffixes.begin(), companionSuffixes.end(),
                           [&](const std::string& s) { return fs::exists(name + s, ec); });
    };
    // A second move within second 1700000000 finds that name taken and gets "1700000000-1", the
    // next "1700000000-2".
    for (int n = 1; taken(aside); ++n)
        aside = path + kMark + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        failure = ec.message();
        return {};
    }
    // The main file has moved by now, so a companion that fails to follow does not turn the result
    // into a failure.
    for (const std::string& suffix : companionSuffixes) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored))
            fs::rename(path + suffix, aside + suffix, ignored);
    }
    _prune(path);
    return aside;
}

void DamagedCopies::_prune(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kMark;
    // Each copy with its companions, by (seconds, n).
    std::map<std::pair<long long, long long>, std::vector<fs::path>, std::greater<>> copies;
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        size_t at = prefix.size();
        long long seconds = 0, n = 0;
        if (!_readNumber(name, at, seconds))
            continue;  // not one of ours
        // Only a digit after the dash is a counter. "100-2-wal" gives (100, 2), while "100-wal"
        // keeps n at 0 and so joins the group of its main file "100".
        if (at + 1 < name.size() && name[at] == '-' &&
            std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
            ++at;
            _readNumber(name, at, n);
        }
        copies[{seconds, n}].push_back(it->path());
    }
    size_t kept = 0;
    // The map runs from newest to oldest and a copy counts once with its companions: of (300,0),
    // (200,1), (200,0) and (100,0), only the last is removed.
    for (const auto& [key, files] : copies) {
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
