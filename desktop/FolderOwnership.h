#pragma once

#include <memory>
#include <string>

#include "engine/storage/FolderLock.h"

namespace desktop {

// One running copy of the program per writable folder: two copies on one folder would unpack the
// seed over each other and fight over the settings store. A second copy says "Hollowseek is
// already running" (a message box in a window, the log and standard error) and ends with status
// 1; headless, it first waits for the folder a while, so that scripted runs can queue up.
class FolderOwnership {
public:
    static constexpr const char* kMessage = "Hollowseek is already running";
    static constexpr double kHeadlessWaitSeconds = 60;

    // False (after saying so) when another copy keeps the folder for the whole wait, or when no
    // lock can be had for a reason other than the folder taking no file. A folder that cannot
    // be written (read-only, full) is used without a lock, with a warning: the run can still
    // read its progress. `lock` holds the folder for as long as it lives.
    static bool claim(const std::string& folder, bool inWindow, double waitSeconds,
                      std::unique_ptr<engine::FolderLock>& lock);
};

}  // namespace desktop
