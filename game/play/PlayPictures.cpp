#include "game/play/PlayPictures.h"

#include "engine/render/TextureCache.h"
#include "game/app/LuFramework.h"
#include "game/level/LevelTables.h"

std::string PlayPictures::backgroundPath(int level) {
    return "background/" + std::to_string(level) + ".jpg";
}

std::string PlayPictures::objectPath(int level, const std::string& filename) {
    return "object/" + std::to_string(level) + "/" + filename + LuFramework::getImageExt();
}

std::string PlayPictures::thumbnailPath(int level, const std::string& filename) {
    return objectPath(level, "thumb-" + filename);
}

void PlayPictures::preload(int level) {
    ++generation;
    inFlight = 0;
    next = 0;
    paths = {backgroundPath(level)};  // the largest first: it has the most time to decode
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        paths.push_back(objectPath(level, row.filename));
        if (row.isObject)  // any of them may be drawn for the strip
            paths.push_back(thumbnailPath(level, row.filename));
    }
    _askForMore();
}

void PlayPictures::stop() {
    ++generation;
    paths.clear();
    next = 0;
    inFlight = 0;
}

void PlayPictures::_askForMore() {
    const int most = engine::TextureCache::workerCount();
    while (inFlight < most && next < paths.size()) {
        ++inFlight;
        // Kept by the cache alone: the play's build takes them, and its purge of unused
        // textures lets go of those that no draw of objects used.
        engine::TextureCache::getInstance()->addImageAsync(
            paths[next++],
            [self = engine::Ptr<PlayPictures>(this), asked = generation](engine::Texture*) {
                if (asked != self->generation)
                    return;
                --self->inFlight;
                self->_askForMore();
            });
    }
}
