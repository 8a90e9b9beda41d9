#include "game/app/ScreenProfile.h"

#include "engine/storage/Files.h"

engine::Size ScreenProfile::designSizeFor(const engine::Size& frameSize) {
    const float width = frameSize.width;
    const float height = frameSize.height;
    if (width / height > 1.5f) {
        const float designWidth = width * (800.0f / height);
        return {designWidth < 1420.0f ? designWidth : 1420.0f, 800.0f};
    }
    const float designHeight = height * (1200.0f / width);
    return {1200.0f, designHeight < 900.0f ? designHeight : 900.0f};
}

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
