#include "engine/platform/ProcessLauncher.h"

#include "engine/core/Log.h"

namespace engine {

// A web page cannot start programs: what it opens, it opens through the page (addresses).
bool ProcessLauncher::spawnDetached(const std::vector<std::string>& argv) {
    log("ProcessLauncher: a web page starts no programs (\"%s\" not started)", argv[0].c_str());
    return false;
}

}  // namespace engine
