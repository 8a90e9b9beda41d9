#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/ColorLayer.h"
#include "game/play/ZoomArt.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

// The level picture with all its objects: dragged with one finger, pinched with two, and the
// judge of a tap (the ten objects to find, top-most first). Building it generates the level.
// Once a second it charges the play for a run of missed taps. The play scene's bottom layer.
class PanZoomLayer : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<PanZoomLayer> create();

    // The area the layer may move in, in its unscaled coordinates (all zero: no bounds); the
    // smallest scale becomes the one at which the bounds still fill the screen.
    void setPanBoundsRect(const engine::Rect& bounds);
    // Clamped to [minScale, maxScale]; the position is clamped again for the new scale.
    void setScale(float scale) override;
    using engine::ColorLayer::setScale;
    // The clamped move the gestures use. Actions go through the engine's own, unclamped setter.
    void setPosition(engine::Vec2 position);
    // Back to scale 1 at (0, 0) over half a second.
    void setDefaultScale();
    void setMinScale(float scale) { minScale = scale; }
    void setMaxScale(float scale) { maxScale = scale; }
    float getMinScale() const { return minScale; }
    float getMaxScale() const { return maxScale; }
    // The first object to find that is not found yet, top-most first; null when all are found.
    engine::Sprite* getHintObjectSprite() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The finer pictures it swaps in when zoomed in.
    const ZoomArt* getZoomArt() const { return zoomArt.get(); }

protected:
    PanZoomLayer() = default;
    ~PanZoomLayer() override;
    bool init() override;

private:
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    void onTouchesCancelled();

    void _placeObjects();
    void _drag(const engine::Touch& touch);
    void _pinch(const engine::Touch& first, const engine::Touch& second);
    void _find(engine::Sprite* sprite, const engine::Vec2& point);
    void _checkWrongTaps();
    void _glide(float dt);

    engine::Rect panBoundsRect;
    engine::Vec2 velocity;   // fractions of the content size
    engine::Vec2 lastDelta;  // screen points
    int touchCount = 0;      // fingers down on the picture
    int tapCount = 0;        // taps since the last find or the last check
    int32_t lastCheckTime = 0;
    bool isTap = false;
    bool isFound = false;
    float maxScale = 2.5f;
    float minScale = 1.0f;
    double speed = 0;
    std::vector<engine::Sprite*> objectSprites;  // table order
    std::vector<engine::Sprite*> hiddenSprites;  // the ten to find, top-most first
    engine::Vec2 touchBeganPosition;             // screen points
    engine::Ptr<ZoomArt> zoomArt;                // sharp pictures when zoomed in
};
