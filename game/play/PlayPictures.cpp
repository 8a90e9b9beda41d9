/*
 * Names a level's pictures and decodes them ahead, one level at a time. preload() drops the
 * previous run and waits for the level's resource group; then _arrived() lists the paths and
 * _askForMore() keeps a limited number of decodes going, each delivery asking for the next.
 * Callbacks remember the generation they were made in and do nothing once stop() has moved it on.
 */
#include "game/play/PlayPictures.h"

#include "engine/render/TextureCache.h"
#include "engine/storage/ResourceGroups.h"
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

std::string PlayPictures::resourceGroup(int level) {
    return "level-" + std::to_string(level);
}

void PlayPictures::fetchAhead() {
    for (int level = 1; level <= LevelTables::kLastLevel; ++level)
        engine::ResourceGroups::getInstance()->fetchAhead(resourceGroup(level));
}

void PlayPictures::preload(int playLevel) {
    // Before the lambda below copies the generation: stop() raises it, so a copy taken earlier
    // would be stale and _arrived() would not run.
    stop();
    level = playLevel;
    engine::ResourceGroups::getInstance()->whenIn(
        resourceGroup(level), [self = engine::Ptr<PlayPictures>(this), asked = generation] {
            if (asked == self->generation)
                self->_arrived();
        });
}

void PlayPictures::_arrived() {
    filesIn = true;
    paths = {backgroundPath(level)};  // the largest first: it has the most time to decode
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        paths.push_back(objectPath(level, row.filename));
        if (row.isObject)  // any of them may be drawn for the strip
            paths.push_back(thumbnailPath(level, row.filename));
    }
    _askForMore();
    // Moved out and cleared before the call, so that the callback may itself call stop() or
    // preload() without destroying the function that is running.
    if (auto run = std::move(start)) {
        start = nullptr;
        run();
    }
}

void PlayPictures::whenIn(std::function<void()> then) {
    if (filesIn)
        then();
    else
        start = std::move(then);
}

void PlayPictures::stop() {
    ++generation;
    paths.clear();
    next = 0;
    inFlight = 0;
    filesIn = false;
    start = nullptr;
}

void PlayPictures::_askForMore() {
    const int most = engine::TextureCache::workerCount();
    // With 4 workers and 10 paths, four are asked for at once and the other six follow one per
    // delivery.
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
