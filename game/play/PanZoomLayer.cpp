/*
 * Shows a level's picture with its objects and turns touches into panning, zooming and finds.
 * Touch handlers move the layer at once and gather velocity, speed and tapCount; update, scheduled
 * while the layer is on stage, uses them for the glide after a stroke and for the wrong-tap
 * penalty. Movement and zoom from the handlers pass through setPosition and setScale, which hold
 * the limits from setPanBoundsRect. A found object stays in hiddenSprites, hidden and renamed
 * "tick", and the sibling strip and the parent scene are told of finds and penalties.
 */
#include "game/play/PanZoomLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "game/app/LuFramework.h"
#include "game/app/ScreenLayout.h"
#include "game/level/GameData.h"
#include "game/play/Ingame.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PlayPictures.h"
#include "game/play/PlayScene.h"
#include "game/services/LuAudioManager.h"

namespace {

constexpr float kSameDirectionDegrees = 30;
constexpr float kTapTravel = 50;  // screen points a tap's finger may wander
constexpr int32_t kWrongTapCheckMillis = 1000;
constexpr int kWrongTapsForPenalty = 3;
// A frame of 1/60 s is short enough to glide; one of 1/30 s leaves position and speed untouched
// until a shorter frame comes.
constexpr float kLongestGlideFrame = 1.0f / 55;
constexpr double kGlideStop = 0.004f;  // the float constant, compared in double precision
constexpr float kGlideStep = 2.5f;
constexpr float kGlideFriction = 0.025f;
// Multiplied by the frame time it gives the share of speed kept: 38 / 60, about 0.63 a frame, so a
// finger resting for ten frames leaves about 1% of the glide.
constexpr float kHeldFingerBrake = 40 * 0.95f;
constexpr float kResetSeconds = 0.5f;

float _degreesOf(engine::Vec2 v) {
    // The result lies between -90 and 90 degrees, since only the slope y / x counts. A zero vector
    // gives NaN, which fails the comparison in _drag, so the stroke adds to the velocity.
    return std::atan(v.y / v.x) * 57.29578f;
}

}  // namespace

engine::Ptr<PanZoomLayer> PanZoomLayer::create() {
    return engine::TwoPhase::create<PanZoomLayer>();
}

bool PanZoomLayer::init() {
    if (!initWithColor({0, 0, 0, 0}))
        return false;
    // With the anchor at the corner, a child's point p appears at position + p * scale; the
    // corrections in _pinch and the limits in setPosition build on that.
    setAnchorPoint({0, 0});
    lastCheckTime = LuFramework::getCurrentTime();
    _placeObjects();

    auto listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        onTouchesBegan(touches);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        onTouchesMoved(touches);
    };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        onTouchesEnded(touches);
    };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>&, engine::Event*) {
        onTouchesCancelled();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    return true;
}

void PanZoomLayer::_placeObjects() {
    GameData* data = GameData::getInstance();
    const int level = data->getPlayingLevel();
    // Both lists are generated for this level before they are read below; reading first would give
    // whatever was there before.
    data->generateLevelObjects(level);
    data->generateLevelHiddenObjects();
    const auto objects = data->getObjects();
    const auto hidden = data->getHiddenObjects();

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The picture is centred on the screen; the tables place objects on the whole picture.
    const engine::Vec2 offset((layout::play::kPictureWidth - visible.width) * 0.5f,
                              (layout::play::kPictureHeight - visible.height) * 0.5f);

    // Finer pictures for zooming in, where the resources hold the next profile up.
    const std::string finer = ZoomArt::finerFolder(LuFramework::getInstance()->resolutionFolder);
    // The background alone is looked for and stands for the whole finer set of this level.
    const bool hasFiner = !finer.empty() && engine::Files::getInstance()->isFileExist(
                                                finer + "/" + PlayPictures::backgroundPath(level));
    zoomArt = engine::makeRef<ZoomArt>(hasFiner ? finer : std::string());

    if (auto background = engine::Sprite::create(PlayPictures::backgroundPath(level))) {
        background->setPosition(visible.width / 2, visible.height / 2);
        // Added before the objects, so that they draw over it.
        addChild(background);
        zoomArt->add(background.get(), PlayPictures::backgroundPath(level));
    }
    for (const auto& object : objects) {
        const std::string path = PlayPictures::objectPath(level, object->getFilename());
        auto sprite = engine::Sprite::create(path);
        // An object without its picture is left out altogether: it can be neither tapped nor given
        // as a hint.
        if (!sprite)
            continue;
        zoomArt->add(sprite.get(), path);
        sprite->setPosition(engine::Vec2(object->getInitPosX(), object->getInitPosY()) - offset);
        sprite->setAnchorPoint({0, 1});  // the table gives the top-left corner
        // The name ties the sprite to the list of objects to find and later tells the strip which
        // thumbnail to tick.
        sprite->setName(object->getName());
        sprite->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        addChild(sprite);
        objectSprites.push_back(sprite.get());
        for (const auto& toFind : hidden) {
            if (toFind->getName() == object->getName()) {
                hiddenSprites.push_back(sprite.get());
                // Stops at the first match, so a name listed twice does not enter the sprite
                // twice.
                break;
            }
        }
    }
    // Later rows draw on top, so the hit test tries them first.
    std::reverse(hiddenSprites.begin(), hiddenSprites.end());
}

// zoomArt is reference-counted and was handed plain sprite pointers. It is detached here, while
// the children still exist; they go with the base class afterwards. It is null when init failed
// early.
PanZoomLayer::~PanZoomLayer() {
    if (zoomArt)
        zoomArt->detach();
}

void PanZoomLayer::onEnter() {
    engine::ColorLayer::onEnter();
    scheduleUpdate();
}

void PanZoomLayer::onExit() {
    unscheduleAllCallbacks();
    engine::ColorLayer::onExit();
}

void PanZoomLayer::setPanBoundsRect(const engine::Rect& bounds) {
    panBoundsRect = bounds;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The larger ratio decides: bounds 1.2 times as wide and 1.1 times as high as the screen allow
    // no scale under 1.2. The current scale and position are not corrected here; the next setScale
    // or setPosition applies the limits.
    minScale = std::max(bounds.size.width / visible.width, bounds.size.height / visible.height);
}

void PanZoomLayer::setScale(float scale) {
    if (scale < minScale)
        scale = minScale;
    else if (scale > maxScale)
        scale = maxScale;
    engine::ColorLayer::setScale(scale);
    // The position limits grow and shrink with the scale, so a position that was allowed before
    // may lie outside them now and is clamped again.
    setPosition(getPosition());
}

void PanZoomLayer::setPosition(engine::Vec2 position) {
    engine::ColorLayer::setPosition(position);
    // Until setPanBoundsRect has been called there are no limits and the position set above
    // stands.
    if (panBoundsRect == engine::Rect())
        return;
    // With a layer 800 wide and bounds from x -800 to 0, scale 1 gives the limits 0 and 0, so
    // there is no room to pan. Scale 2 gives -1600 + 800 = -800 up to 0.
    const float s = getScale();
    const engine::Size size = getContentSize();
    const engine::Rect& b = panBoundsRect;
    engine::Vec2 clamped = position;
    if (position.x < b.getMinX() * s + size.width)
        clamped.x = b.getMinX() * s + size.width;
    if (position.x > b.getMaxX() * s)
        clamped.x = b.getMaxX() * s;
    if (position.y > b.getMaxY() * s)
        clamped.y = b.getMaxY() * s;
    if (position.y < b.getMinY() * s + size.height)
        clamped.y = b.getMinY() * s + size.height;
    engine::ColorLayer::setPosition(clamped);
}

void PanZoomLayer::setDefaultScale() {
    runAction(engine::Spawn::create(engine::ScaleTo::create(kResetSeconds, 1.0f),
                                    engine::MoveTo::create(kResetSeconds, {0, 0})));
}

engine::Sprite* PanZoomLayer::getHintObjectSprite() const {
    // Found sprites keep their place in the list and are told apart by the name _find gives them.
    // The order is front to back, so the hint is the frontmost object left; null means all are
    // found.
    for (engine::Sprite* sprite : hiddenSprites) {
        if (sprite->getName() != "tick")
            return sprite;
    }
    return nullptr;
}

void PanZoomLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty())
        return;
    // Fingers, not events: two fingers that land in one event are a pinch, never a tap, and
    // fingers lifted one event at a time bring the count back to zero.
    touchCount += static_cast<int>(touches.size());
    // A new finger stops a running glide, and the coming stroke builds its own.
    velocity = {0, 0};
    speed = 0;
    isTap = touchCount == 1;
    isFound = false;
    touchBeganPosition = touches.front()->getLocation();
}

void PanZoomLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    // This counts the fingers that moved in this event, not those on the screen: one of two
    // fingers moving alone drags.
    if (touches.size() == 1)
        _drag(*touches.front());
    else if (touches.size() >= 2)
        _pinch(*touches[0], *touches[1]);
}

void PanZoomLayer::_drag(const engine::Touch& touch) {
    // A finger that has travelled looks around: lifting it is neither a find nor a miss.
    if (touch.getLocation().distance(touchBeganPosition) > kTapTravel)
        isTap = false;
    const engine::Vec2 delta = touch.getDelta();
    setPosition(getPosition() + delta);
    // A glide follows the latest stroke: a turn of more than 30 degrees adds to it instead.
    if (std::abs(_degreesOf(lastDelta) - _degreesOf(delta)) <= kSameDirectionDegrees)
        velocity = {0, 0};
    lastDelta = delta;
    const engine::Size size = getContentSize();
    // Velocity is kept as a share of the layer's size, which _glide multiplies back: 8 points on a
    // width of 800 add 0.01, and speed then grows by 0.04.
    velocity += engine::Vec2(delta.x / size.width, delta.y / size.height);
    speed += 4.0 * velocity.length();
}

void PanZoomLayer::_pinch(const engine::Touch& first, const engine::Touch& second) {
    isTap = false;
    const engine::Vec2 cur1 = first.getLocation(), cur2 = second.getLocation();
    const engine::Vec2 prev1 = first.getPreviousLocation(), prev2 = second.getPreviousLocation();
    const engine::Vec2 curMid = (cur1 + cur2) * 0.5f, prevMid = (prev1 + prev2) * 0.5f;
    const float previousDistance = prev1.distance(prev2);

    const float old = getScale();
    // Taken before the scale changes, so the picture's point under the fingers stays there.
    const engine::Vec2 underFingers = convertToNodeSpaceAR(curMid);
    // Two fingers that were at one point have no ratio to scale by; the division is skipped and
    // only the midpoint's movement counts.
    if (previousDistance > 0)
        setScale(old * cur1.distance(cur2) / previousDistance);
    // Uses the scale actually reached, as setScale may have clamped it. A point at 100 going from
    // scale 1 to 1.5 would move 50 points away, so the layer moves back by 50.
    if (getScale() != old)
        setPosition(getPosition() - underFingers * (getScale() - old));
    if (!(curMid == prevMid))
        setPosition(getPosition() + (curMid - prevMid));
}

void PanZoomLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    // A cancel sets the count to zero; the lower bound keeps a later end event from taking it
    // below.
    touchCount = std::max(0, touchCount - static_cast<int>(touches.size()));
    if (!isTap || isFound || touches.empty())
        return;
    const engine::Vec2 point = convertToNodeSpace(touches.front()->getLocation());
    // Counted as a miss before the search; _find sets the count back to zero, which also forgives
    // earlier misses in the same window.
    ++tapCount;
    // Bounding boxes are in this layer's coordinates, hence the converted point. The isFound test
    // lets one tap find one object even where several overlap.
    for (engine::Sprite* sprite : hiddenSprites) {
        if (!isFound && sprite->isVisible() && sprite->getBoundingBox().containsPoint(point))
            _find(sprite, point);
    }
}

void PanZoomLayer::_find(engine::Sprite* sprite, const engine::Vec2& point) {
    if (auto twinkle = engine::ParticleEmitter::create("pfx/twinkle.plist")) {
        twinkle->setAutoRemoveOnFinish(true);
        twinkle->setPosition(point);
        addChild(twinkle);
    }
    LuAudioManager::getInstance()->playEffect("sound/earn_item.mp3");
    sprite->setVisible(false);
    isFound = true;
    tapCount = 0;
    if (getParent()) {
        if (auto* scroll = dynamic_cast<ObjectScroll*>(getParent()->getChildByName("ObjectScroll")))
            scroll->setTicked(sprite->getName());
    }
    // Renamed last, because the strip needed the object's own name just above. From here on
    // getHintObjectSprite passes it over.
    sprite->setName("tick");
}

void PanZoomLayer::onTouchesCancelled() {
    touchCount = 0;
    isTap = false;
}

void PanZoomLayer::update(float dt) {
    // Every frame, for a pinch as for the actions that zoom back out.
    zoomArt->scaleChanged(getScale());
    // Comes before the early return below, so slow frames still close the wrong-tap window.
    _checkWrongTaps();
    if (dt > kLongestGlideFrame)
        return;  // a slow frame would make the glide jump
    engine::ColorLayer::update(dt);
    if (touchCount == 0)
        _glide(dt);
    else if (touchCount == 1)
        speed *= static_cast<double>(dt * kHeldFingerBrake);  // a resting finger brakes
}

void PanZoomLayer::_checkWrongTaps() {
    // If the counter wraps from 2147483600 to -2147483000, the unsigned difference is still the
    // true 696 ms; a signed subtraction would overflow.
    const int32_t now = LuFramework::getCurrentTime();
    // The counter wraps: only the difference means anything.
    const auto elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(lastCheckTime));
    if (elapsed <= kWrongTapCheckMillis)
        return;
    lastCheckTime = now;
    // Windows follow one another and do not slide: three or five misses in one cost a single
    // penalty, while two before its end and one after cost none.
    if (tapCount >= kWrongTapsForPenalty) {
        if (auto* scene = dynamic_cast<PlayScene*>(getParent())) {
            scene->reduceTime();
            if (auto* ingame = dynamic_cast<Ingame*>(scene->getChildByName("InGame")))
                ingame->showReduceTimeLabel();
        }
    }
    tapCount = 0;
}

void PanZoomLayer::_glide(float dt) {
    speed = std::abs(speed);
    if (speed < std::numeric_limits<float>::epsilon())
        return;
    if (speed < kGlideStop) {
        speed = 0;
        return;
    }
    // The cap below 1 makes speed shrink every frame. At 60 frames a second k is 0.99, so 0.04
    // becomes 0.99 * (0.04 - 0.00099), about 0.0386, and falls under kGlideStop after about 66
    // frames.
    const double k = std::min(dt * 60.0, 0.99);
    speed = k * (speed - kGlideFriction * k * speed);
    const engine::Size size = getContentSize();
    const engine::Vec2 step(velocity.x * size.width, velocity.y * size.height);
    // With that speed and a stroke of 8 points, the frame moves the layer 8 * 2.5 * 0.0386, about
    // 0.77 points. Going through setPosition stops the glide at the picture's limits.
    setPosition(getPosition() + step * static_cast<float>(kGlideStep * speed));
}
