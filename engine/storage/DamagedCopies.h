#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A damaged file is kept beside itself as "<name>.corrupt-<seconds>-<n>" for a later look, and
// the repair starts afresh in its place. <n> counts the moves of that file, so the newest copy is
// known whatever the clock said when each was made (a clock set back writes an earlier time).
// Only the kKept most recently moved copies of each file stay, so repeated repairs do not fill
// the folder. A link is moved as the link, never followed. Main thread.
class DamagedCopies {
public:
    static constexpr size_t kKept = 3;

    // Moves `path` aside, with each file path + suffix that goes with it (a database's journal,
    // say), then drops the copies beyond kKept. The copy's path; empty, with the reason in
    // `failure`, when the file cannot be moved.
    static std::string moveAside(const std::string& path,
                                 const std::vector<std::string>& companionSuffixes,
                                 std::string& failure);

private:
    // Each copy of `path` with its companions, the most recently moved first: by the move's
    // number, then by the seconds (a copy from before the numbering has none).
    using Copies = std::map<std::pair<long long, long long>, std::vector<std::filesystem::path>,
                            std::greater<>>;
    static Copies _copies(const std::string& path);
    // Once a copy has been moved aside: removes all but the newest kKept - 1 of the copies that
    // were there before it (`older`, as listed for its number), so that kKept stay.
    static void _prune(const Copies& older);
};

}  // namespace engine
