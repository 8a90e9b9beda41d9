/*
 * Builds the band and its label, centres the band on the running scene, then hands its whole life
 * to one action sequence that ends by removing it. There is no timer and no record of earlier
 * toasts, so each call makes a band of its own and two quick calls overlap.
 */
#include "game/services/Toast.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kGrowSeconds = 0.25f, kFadeSeconds = 0.5f;
constexpr float kBandHeight = 68, kWidthShare = 0.6f;
// Out of 255, so the shown band is about three quarters opaque.
constexpr uint8_t kShownOpacity = 191;

}  // namespace

engine::ColorLayer* Toast::show(const std::string& text) {
    using namespace engine;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene)
        return nullptr;

    const Size visible = director->getVisibleSize();
    auto toast = ColorLayer::create({255, 255, 255, 0}, visible.width * kWidthShare, kBandHeight);
    // Lets the label fade with the band; otherwise the text would stay solid while its background
    // fades.
    toast->setCascadeOpacityEnabled(true);
    toast->setIgnoreAnchorPointForPosition(false);
    toast->setAnchorPoint({0.5f, 0.5f});
    toast->setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(toast);

    if (auto label = Label::createWithSystemFont(text, "Roboto Regular", 28)) {
        label->setColor({0, 0, 0});
        const Size size = toast->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        toast->addChild(label);
    }

    toast->setScale(0.5f);
    // The steps take 0.25 + 0.75 + 0.5 seconds, so the band is gone after 1.5.
    toast->runAction(Sequence::create(
        Spawn::create(EaseBackOut::create(ScaleTo::create(kGrowSeconds, 1.0f)),
                      EaseBackOut::create(FadeTo::create(kGrowSeconds, kShownOpacity))),
        DelayTime::create(kShownSeconds - kGrowSeconds),
        Spawn::create(EaseExponentialOut::create(ScaleTo::create(kFadeSeconds, 0.9f)),
                      EaseExponentialOut::create(FadeTo::create(kFadeSeconds, 0))),
        RemoveSelf::create()));
    // The scene's child list keeps the band alive from here, so the pointer is good only until the
    // sequence removes it.
    return toast.get();
}
