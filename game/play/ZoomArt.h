#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
class Sprite;
}

// Sharp pictures for a play zoomed in. Past kSharpFrom the play's background and object sprites
// take the pictures of the next profile up, decoded on the texture cache's workers a few at a
// time and shown as each arrives; below kCoarseBelow they take their own profile's again and
// the finer pictures are let go. A sprite keeps its size and place (it only draws finer), so
// the play's taps, hints and timings are what they were. With no finer profile among the
// resources (the finest, or a build of one profile) nothing happens.
class ZoomArt : public engine::Ref {
public:
    static constexpr float kSharpFrom = 1.3f;
    static constexpr float kCoarseBelow = 1.15f;

    // The picture folder one step finer than `folder`: "480p" -> "720p" -> "1080p" -> "2k";
    // empty for "2k" and for anything else.
    static std::string finerFolder(const std::string& folder);

    // Finer pictures from `finer` (a picture folder, empty for none).
    explicit ZoomArt(std::string finer) : _finer(std::move(finer)) {}

    // A sprite of the play and its picture's path inside a profile folder. The sprite must stay
    // alive until `detach`.
    void add(engine::Sprite* sprite, const std::string& path);
    // The play's picture is drawn at `scale` now.
    void scaleChanged(float scale);
    // The sprites are going away: nothing is swapped any more, and pictures on their way are
    // dropped when they come.
    void detach();

    // True when the finer pictures are wanted (asked for, or shown).
    bool isSharp() const { return _sharp; }

private:
    struct Entry {
        engine::Sprite* sprite;
        std::string path;
        engine::Ptr<engine::Texture> own;    // the profile's picture, to go back to
        engine::Ptr<engine::Texture> finer;  // shown while sharp
    };

    void _askForMore();
    void _arrived(size_t index, engine::Texture* texture);
    void _backToOwn();

    std::string _finer;
    std::vector<Entry> _entries;
    bool _sharp = false;
    size_t _next = 0;          // the first entry whose finer picture is not asked for yet
    int _inFlight = 0;         // asked for and not arrived, of the present generation
    unsigned _generation = 0;  // arrivals of an earlier zoom-in are dropped
};
