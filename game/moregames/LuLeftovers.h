#pragma once

#include <string>

// What runs that were killed or lost power leave in the writable directory and nothing will
// finish: partial downloads ("<file>.<pid>-<n>.part"), unfinished atomic saves
// ("<file>.tmp-XXXXXX") and seed staging folders under "temp/". Only the one running copy owns
// the folder (the desktop program locks it), so at start-up all of them are stale. Main thread.
class LuLeftovers {
public:
    // Removes them all; returns how many files and folders went (one log line when any did).
    static int remove(const std::string& writablePath);
};
