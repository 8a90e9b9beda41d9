#include "game/moregames/LuSeedCatalog.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/DamagedCopies.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Settings.h"
#include "game/moregames/LuCatalog.h"
#include "game/services/LuUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = LuCatalog::kCatalogFile;

// The seed lands in the writable directory beside the settings store and the folder's lock: an
// entry by one of their names (or the store's journals and copies) would replace the player's
// progress or another copy's lock. Null when the name is free.
const char* _reservedName(const std::string& entry) {
    const fs::path normal = fs::path(entry).lexically_normal();
    const std::string first = normal.empty() ? std::string() : normal.begin()->string();
    if (first.starts_with(engine::Settings::kFileName))
        return "the settings store";
    if (first.starts_with(engine::FolderLock::kFileName))
        return "the folder's lock";
    return nullptr;
}

// Moves the files the archive listed from the staging folder to the same place under the
// destination; "manifest.js" at the root goes last so that it appears only once everything else
// is there. Nothing else the staging folder might hold is moved.
bool _moveIntoPlace(const fs::path& staging, const fs::path& destination,
                    std::vector<std::string> entries) {
    // Folder entries can go, since the loop below creates the parent folders of each file it
    // moves.
    std::erase_if(entries, [](const std::string& name) { return name.ends_with('/'); });
    std::sort(entries.begin(), entries.end());
    // A second rename of the same name would fail, its source being gone already, and make the
    // whole unpacking fail.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());  // listed twice
    std::stable_partition(entries.begin(), entries.end(),
                          [](const std::string& name) { return name != kManifest; });
    for (const std::string& name : entries) {
        const fs::path target = destination / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        fs::rename(staging / name, target, ec);
        if (ec) {
            engine::log("LuSeedCatalog : cannot move %s into place: %s", target.c_str(),
                        ec.message().c_str());
            // Files moved before the failure stay where they are, but the manifest, being last, is
            // not among them.
            return false;
        }
    }
    return true;
}

}  // namespace

bool LuSeedCatalog::unpack(const std::string& zipPath, const std::string& writablePath) {
    std::string staging =
        (fs::path(writablePath) / LuCatalog::kReceivedFolder / kStagingPrefix).string() + "XXXXXX";
    if (!::mkdtemp(staging.data())) {
        engine::log("LuSeedCatalog : cannot create a staging folder %s: %s", staging.c_str(),
                    std::strerror(errno));
        return false;
    }
    std::vector<std::string> entries;
    bool ok = LuUtils::getInstance()->decompress(zipPath, staging + "/", &entries);
    for (const std::string& name : entries) {
        if (const char* owner = ok ? _reservedName(name) : nullptr) {
            engine::log("LuSeedCatalog : %s is refused: its entry %s is named like %s",
                        zipPath.c_str(), name.c_str(), owner);
            ok = false;
        }
    }
    ok = ok && _moveIntoPlace(staging, writablePath, std::move(entries));
    std::error_code ec;
    fs::remove_all(staging, ec);
    return ok;
}

bool LuSeedCatalog::setAside(const std::string& manifestPath) {
    std::string failure;
    const std::string aside = engine::DamagedCopies::moveAside(manifestPath, {}, failure);
    if (aside.empty()) {
        engine::log("LuSeedCatalog : %s cannot be read nor moved aside (%s)", manifestPath.c_str(),
                    failure.c_str());
        return false;
    }
    engine::log("LuSeedCatalog : %s cannot be read: moved aside to %s, seeding again",
                manifestPath.c_str(), aside.c_str());
    return true;
}
