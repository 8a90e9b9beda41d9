/*
 * Passes a command to the launcher that was set, or to spawnDetached when none is.
 */
#include "engine/platform/ProcessLauncher.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
ProcessLauncher::Launch& _launcher() {
    static ProcessLauncher::Launch launcher;
    return launcher;
}
}  // namespace

bool ProcessLauncher::launch(const std::vector<std::string>& argv) {
    // Checked here because spawnDetached reads argv[0] without looking.
    if (argv.empty() || argv[0].empty()) {
        log("ProcessLauncher: nothing to start");
        return false;
    }
    return _launcher() ? _launcher()(argv) : spawnDetached(argv);
}

void ProcessLauncher::setLauncher(Launch launcher) {
    _launcher() = std::move(launcher);
}

}  // namespace engine
