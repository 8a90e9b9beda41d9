#include "game/moregames/LuSeedCatalog.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/moregames/LuCatalog.h"
#include "game/services/LuUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStaging = "temp/seed";
constexpr const char* kManifest = LuCatalog::kCatalogFile;

// Moves every file of the staging folder to the same place under the destination; "manifest.js"
// at the root goes last so that it appears only once everything else is there.
bool _moveIntoPlace(const fs::path& staging, const fs::path& destination) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(staging, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path() != staging / kManifest)
            files.push_back(it->path());
    }
    if (ec) {
        engine::log("LuSeedCatalog : cannot list %s: %s", staging.c_str(), ec.message().c_str());
        return false;
    }
    if (fs::exists(staging / kManifest, ec))
        files.push_back(staging / kManifest);
    for (const fs::path& file : files) {
        const fs::path target = destination / file.lexically_relative(staging);
        fs::create_directories(target.parent_path(), ec);
        fs::rename(file, target, ec);
        if (ec) {
            engine::log("LuSeedCatalog : cannot move %s into place: %s", target.c_str(),
                        ec.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool LuSeedCatalog::unpack(const std::string& zipPath, const std::string& writablePath) {
    const fs::path staging = fs::path(writablePath) / kStaging;
    std::error_code ec;
    // What a cut-short earlier attempt left is of no use.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        engine::log("LuSeedCatalog : cannot create %s: %s", staging.c_str(), ec.message().c_str());
        return false;
    }
    bool ok = LuUtils::getInstance()->decompress(zipPath, staging.string() + "/") &&
              _moveIntoPlace(staging, writablePath);
    fs::remove_all(staging, ec);
    return ok;
}

bool LuSeedCatalog::setAside(const std::string& manifestPath) {
    const std::string stamp = std::to_string(engine::Clock::get().wallTime().seconds);
    std::string aside = manifestPath + ".corrupt-" + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = manifestPath + ".corrupt-" + stamp + "-" + std::to_string(n);
    fs::rename(manifestPath, aside, ec);
    if (ec) {
        engine::log("LuSeedCatalog : %s cannot be read nor moved aside (%s)", manifestPath.c_str(),
                    ec.message().c_str());
        return false;
    }
    engine::log("LuSeedCatalog : %s cannot be read: moved aside to %s, seeding again",
                manifestPath.c_str(), aside.c_str());
    return true;
}
