#include "game/app/ScreenProfile.h"

#include "engine/storage/Files.h"

ScreenProfile ScreenProfile::forRatio(float ratio) {
    const engine::Files* files = engine::Files::getInstance();
    // Single-precision bounds: a ratio of exactly 1.8 or 1.3 comes out as the float nearest to
    // it, which lies a little below the double of the same value.
    if (ratio >= 1.8f && files->isDirectoryExist("2k"))
        return {"2k", 2.0f};
    if (ratio >= 1.3f && files->isDirectoryExist("1080p"))
        return {"1080p", 1.5f};
    if (static_cast<double>(ratio) <= 0.7 && files->isDirectoryExist("480p"))
        return {"480p", 2.0f / 3.0f};
    return {"720p", 1.0f};
}

bool ScreenProfile::resourcesHoldArt() {
    const engine::Files* files = engine::Files::getInstance();
    for (const char* folder : {"2k", "1080p", "720p", "480p"}) {
        if (files->isDirectoryExist(folder))
            return true;
    }
    return false;
}
