#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Button;
class Node;
class Sprite;
}  // namespace engine

// One promoted game shown in a panel or an overlay: the "ad-bg" frame, the game's feature
// picture as a button over it that opens that same game, and the "google-store" badge on the
// picture's bottom-left corner. Without a picture on the device the frame stays empty. Main
// thread.
class PromotionPicture {
public:
    // When the picture opens its game: on a completed tap (the panels), or at the touch-down
    // (the pop-up over the main menu).
    enum class Opens { onClick, onPress };

    engine::Sprite* frame = nullptr;    // null only when the frame is missing from the sheets
    engine::Button* picture = nullptr;  // null when no picture was drawn or it is not there

    // Draws a game and adds the three to `parent`, centred on `position`, after its children.
    static PromotionPicture add(engine::Node& parent, engine::Vec2 position, float frameScale,
                                float pictureScale, Opens opens = Opens::onClick);
};
