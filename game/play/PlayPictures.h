#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/services/LuSingleton.h"

// The pictures a play of a level draws (its background, every object of its table, the strip's
// thumbnails) and where they are, and their decoding ahead of the play's build: the screens that
// lead into a play ask for it while their loading screen shows, so that the build finds the
// pictures in the texture cache instead of decoding them all in one frame. The decodes run on
// the texture cache's workers a few at a time, because a headless frame waits for every decode
// asked for before it, and a frame should wait for a few, not for a whole level.
//
// Where the resources arrive after the start (a page fetches each level's pictures as the
// resource group "level-<n>"), the decodes begin once the level's group is in, and a play starts
// only then (whenIn); the menu asks for every level's group ahead.
class PlayPictures : public engine::Ref, public LuSingleton<PlayPictures> {
public:
    static std::string backgroundPath(int level);
    static std::string objectPath(int level, const std::string& filename);
    static std::string thumbnailPath(int level, const std::string& filename);
    static std::string resourceGroup(int level);

    // Asks for every level's pictures ahead of its play, the first levels first.
    static void fetchAhead();

    // Starts decoding the pictures of `level`, in place of any preload still running.
    void preload(int level);
    // Runs `start` once the files of the level being preloaded are in (at once when they are);
    // a later preload or stop() drops it.
    void whenIn(std::function<void()> start);
    // The play is being built: what has not arrived yet it decodes itself.
    void stop();

    bool isPreloading() const { return next < paths.size() || inFlight > 0; }

private:
    void _askForMore();
    void _arrived();

    std::vector<std::string> paths;
    size_t next = 0;              // the first path not yet asked for
    int inFlight = 0;             // asked for and not delivered, of the current preload
    unsigned generation = 0;      // deliveries of an earlier preload are not counted
    int level = 0;                // of the current preload
    bool filesIn = false;         // the current preload's files are in place
    std::function<void()> start;  // waits for them
};
