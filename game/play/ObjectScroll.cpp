/*
 * Shows the objects to find as a horizontal strip of framed thumbnails and turns a thumbnail into
 * a tick once its object is found. init() builds the strip from GameData's hidden objects, and the
 * thumbnails take the objects' names, by which setTicked() finds them again. A thumbnail that is
 * cut off is scrolled into view before its tick plays.
 */
#include "game/play/ObjectScroll.h"

#include <random>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "game/app/ScreenLayout.h"
#include "game/level/GameData.h"
#include "game/play/PlayPictures.h"

namespace {

constexpr float kScrollSeconds = 0.5f;
constexpr float kWaitAfterScroll = 0.5f;
constexpr float kTickFadeOut = 0.2f, kTickFadeIn = 0.1f, kTickShrink = 0.3f;
constexpr float kTickStartScale = 1.2f;

// A fair coin from the platform's entropy source: a fresh generator for every toss.
bool _tossForSilhouette() {
    std::random_device entropy;
    std::mt19937 generator(entropy());
    // Draws 1 or 2 with equal chance; 2 means a silhouette.
    return std::uniform_int_distribution<int>(1, 2)(generator) == 2;
}

}  // namespace

engine::Ptr<ObjectScroll> ObjectScroll::create() {
    return engine::TwoPhase::create<ObjectScroll>();
}

bool ObjectScroll::init() {
    if (!initWithColor({0, 0, 0, 0}))
        return false;
    remainingSprite = GameData::getInstance()->getNumberOfObject();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    if (auto background = engine::Sprite::createWithSpriteFrameName("ingame-bg")) {
        background->setPosition(visible.width / 2, background->getContentSize().height / 2);
        addChild(background);
    }
    auto list = engine::ScrollView::create();
    list->setAnchorPoint({0.5f, 0.5f});
    list->setPosition(visible.width / 2, layout::play::kListY);
    list->setContentSize({layout::play::kListWidth, layout::play::kListHeight});
    list->setDirection(engine::ScrollView::Direction::HORIZONTAL);
    list->setBounceEnabled(true);
    addChild(list);
    scrollView = list.get();
    _addThumbnails();
    return true;
}

void ObjectScroll::_addThumbnails() {
    GameData* data = GameData::getInstance();
    const int mode = data->getPlayingMode();
    const int level = data->getPlayingLevel();
    const float y = layout::play::kListHeight / 2;

    // The left edge of the next frame. With frames 80 wide and a spacing of 10, frames start at 0,
    // 90 and 180 and thumbnails are centred at 40, 130 and 220.
    float x = 0;
    for (const auto& object : data->getHiddenObjects()) {
        auto thumbnail =
            engine::Sprite::create(PlayPictures::thumbnailPath(level, object->getFilename()));
        if (!thumbnail)
            thumbnail = engine::Sprite::create();  // keeps the object's place and its tick
        thumbnail->setName(object->getName());
        thumbnail->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);

        bool silhouette = false;
        std::string border = "object-border";
        if (mode == SILHOUETTE_MODE) {
            silhouette = true;
            border = "object-border-silhouette";
        } else if (mode == RANDOM_MODE) {
            silhouette = _tossForSilhouette();
            // The border is the same whichever way the toss falls; only the thumbnail differs.
            border = "object-border-silhouette";
        }
        if (silhouette) {
            // Black as the tint leaves just the picture's outline; _tick() sets it back to white.
            thumbnail->setColor({0, 0, 0});
            thumbnail->setOpacity(255);
        }

        auto frame = engine::Sprite::createWithSpriteFrameName(border);
        // Without a frame picture the width counts as 0, and the thumbnail is centred on x itself.
        const float frameWidth = frame ? frame->getContentSize().width : 0;
        if (frame) {
            frame->setPosition(x, y);
            frame->setAnchorPoint({0, 0.5f});
            scrollView->addChild(frame);
        }
        thumbnail->setPosition(x + frameWidth * 0.5f, y);
        scrollView->addChild(thumbnail);
        thumbnails.push_back(thumbnail.get());
        x += layout::play::kItemSpacing + frameWidth;
    }
    // The loop adds a spacing after the last item too, which is taken off here: three frames of 80
    // with spacing 10 leave x at 270 and need 260.
    scrollView->setInnerContainerSize({x - layout::play::kItemSpacing, layout::play::kListHeight});
}

void ObjectScroll::setTicked(std::string name) {
    // Created just to read the frame's width; it is not added to the strip.
    auto measure = engine::Sprite::createWithSpriteFrameName("object-border");
    const float w = measure ? measure->getContentSize().width : 0;

    engine::Sprite* thumbnail = nullptr;
    for (engine::Sprite* candidate : thumbnails) {
        if (candidate->getName() == name) {
            thumbnail = candidate;
            break;
        }
    }
    // An unknown name changes nothing, the remaining count included.
    if (!thumbnail)
        return;
    --remainingSprite;

    engine::Node* inner = scrollView->getInnerContainer();
    const float x = thumbnail->getPositionX() + inner->getPositionX();  // in the viewport
    // Wholly visible, edges included, so the tick can play without scrolling.
    if (x - w / 2 >= 0 && x + w / 2 <= layout::play::kListWidth) {
        _tick(thumbnail);
        return;
    }
    // Cut off on the right: its right edge to the viewport's; on the left: its left edge.
    const float newX = x + w / 2 > layout::play::kListWidth
                           ? layout::play::kListWidth - thumbnail->getPositionX() - w / 2
                           : w / 2 - thumbnail->getPositionX();
    // The tick is the last step, so it plays after the scroll and a short pause, when the
    // thumbnail is in view.
    inner->runAction(engine::Sequence::create(
        engine::MoveTo::create(kScrollSeconds, {newX, inner->getPositionY()}),
        engine::DelayTime::create(kWaitAfterScroll),
        engine::CallFunc::create([thumbnail] { _tick(thumbnail); })));
}

void ObjectScroll::scrollPages(int pages) {
    // The sign is turned round because the content moves against the reading direction: one page
    // forward shifts it left by a full viewport width.
    if (scrollView)
        scrollView->scrollBy({-pages * layout::play::kListWidth, 0}, kScrollSeconds);
}

void ObjectScroll::_tick(engine::Sprite* thumbnail) {
    // Colour, picture and scale are swapped while the thumbnail is faded out, so the change is not
    // seen. The tick then fades in and shrinks from 1.2 to its normal size at the same time, the
    // shrinking lasting longer.
    thumbnail->runAction(engine::Sequence::create(
        engine::FadeOut::create(kTickFadeOut), engine::CallFunc::create([thumbnail] {
            thumbnail->setColor({255, 255, 255});  // undoes a silhouette
            thumbnail->setSpriteFrame("tick");
            thumbnail->setScale(kTickStartScale);
        }),
        engine::Spawn::create(engine::FadeIn::create(kTickFadeIn),
                              engine::ScaleTo::create(kTickShrink, 1.0f))));
}
