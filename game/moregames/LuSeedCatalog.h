#pragma once

#include <string>

// Puts the seed catalog of the app's resources in the writable directory as one step: a start
// after any failure (killed, out of space) finds either the whole seed or none of it. The seed is
// extracted into a staging folder of this unpacking's own under "temp/", then the archive's own
// entries are moved into place, "manifest.js", the file whose presence says that a catalog is
// there, last.
class LuSeedCatalog {
public:
    // Prefix of the staging folders under "temp/"; what a killed run left there is stale.
    static constexpr const char* kStagingPrefix = "seed-";

    // Extracts zipPath into writablePath through a staging folder; false (nothing moved) when the
    // extraction fails or an entry is named like the settings store or the folder's lock.
    static bool unpack(const std::string& zipPath, const std::string& writablePath);

    // Keeps a catalog file that cannot be read beside it under a ".corrupt-" name (the newest
    // few such copies stay), so that the seed can take its place. False when it cannot be moved.
    static bool setAside(const std::string& manifestPath);
};
