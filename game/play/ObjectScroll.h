#pragma once

#include <string>
#include <vector>

#include "engine/scene/ColorLayer.h"

namespace engine {
class ScrollView;
class Sprite;
}  // namespace engine

// The strip of the ten objects to find along the bottom of the play: thumbnails in a sideways
// list, styled by the play mode (colour, black silhouette, or a coin toss each), each turned
// into a tick when found. Its count of objects left is how the play scene sees a clear.
class ObjectScroll : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<ObjectScroll> create();

    int getRemainingSprite() const { return remainingSprite; }
    // The object called `name` was found: the count drops now; its thumbnail scrolls into view
    // if need be and turns into a tick. An unknown name changes nothing.
    void setTicked(std::string name);
    // The strip's arrows: the list moves on by `pages` widths of its window (negative: back
    // towards the first object), as far as its ends, over half a second.
    void scrollPages(int pages);

protected:
    ObjectScroll() = default;
    bool init() override;

private:
    void _addThumbnails();
    static void _tick(engine::Sprite* thumbnail);

    std::vector<engine::Sprite*> thumbnails;  // in the order of the objects to find
    int remainingSprite = 0;
    engine::ScrollView* scrollView = nullptr;
};
