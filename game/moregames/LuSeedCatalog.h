#pragma once

#include <string>

// Puts the seed catalog of the app's resources in the writable directory as one step: a start
// after any failure (killed, out of space) finds either the whole seed or none of it. The seed is
// extracted into a staging folder first, then moved into place file by file with "manifest.js",
// the file whose presence says that a catalog is there, moved last.
class LuSeedCatalog {
public:
    // Extracts zipPath into writablePath through "temp/seed/"; false (nothing moved) when the
    // extraction fails.
    static bool unpack(const std::string& zipPath, const std::string& writablePath);

    // Keeps a catalog file that cannot be read beside it under a ".corrupt-" name, so that the
    // seed can take its place. False when it cannot be moved.
    static bool setAside(const std::string& manifestPath);
};
