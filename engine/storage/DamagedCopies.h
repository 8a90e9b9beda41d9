#pragma once

#include <string>
#include <vector>

namespace engine {

// A damaged file is kept beside itself as "<name>.corrupt-<seconds>" ("-<n>" added when that name
// is taken) for a later look, and the repair starts afresh in its place. Only the newest kKept
// copies of each file stay, so repeated repairs do not fill the folder. Main thread.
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
    // Removes all but the newest kKept copies of `path` (newest by the time in their names).
    static void _prune(const std::string& path);
};

}  // namespace engine
