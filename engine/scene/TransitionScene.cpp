#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/TransitionShrinkGrow.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, const Ptr<Scene>& scene) {
    if (!scene || !Scene::init())
        return false;
    _in = scene;
    _duration = std::max(0.f, seconds);
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _showProgress(0);
    if (!_in->isRunning())
        _in->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    _elapsed += dt;
    // The small tolerance absorbs rounding in the summed time. A duration of 0 also ends here,
    // before the division below.
    if (_elapsed >= _duration - 1e-6)
        _finish();
    else
        _showProgress(static_cast<float>(_elapsed / _duration));
}

void TransitionScene::_finish() {
    if (_finished)
        return;
    // Set before the director is called, so that an onExit or cleanup that follows leaves the
    // incoming scene alone.
    _finished = true;
    _showProgress(1);
    if (_out) {
        _out->setScale(1);
        if (_out->isRunning())
            _out->onExit();
        _out->cleanup();
        _out.reset();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    Director::getInstance()->_endTransition(this, _in);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_finished)
        return;  // the incoming scene runs on
    // Replaced before the end: both scenes leave with it.
    for (Scene* s : {_out.get(), _in.get()}) {
        if (s && s->isRunning())
            s->onExit();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_finished)
        return;
    for (Scene* s : {_out.get(), _in.get()}) {
        if (s)
            s->cleanup();
    }
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Each scene shows only what it shows on screen, moved and scaled with it: what lies beyond
    // the screen's edges (a picture taller than the screen) stays hidden as the scene shrinks.
    const Director* director = Director::getInstance();
    const Rect screen{director->getVisibleOrigin(), director->getVisibleSize()};
    for (Scene* scene : {_out.get(), _in.get()}) {
        if (!scene)
            continue;
        renderer.pushClip(nodeToWorld.concat(scene->getNodeToParentTransform()).apply(screen));
        scene->visit(renderer, nodeToWorld);
        renderer.popClip();
    }
}

Ptr<TransitionShrinkGrow> TransitionShrinkGrow::create(float seconds, const Ptr<Scene>& scene) {
    Ptr<TransitionShrinkGrow> t(new TransitionShrinkGrow());
    return t->initWithDuration(seconds, scene) ? t : nullptr;
}

void TransitionShrinkGrow::_showProgress(float t) {
    // Scale 0 would make the scene's transform singular; a speck is as good.
    constexpr float speck = 0.001f;
    // At t = 0.25 the incoming scene stands at 0.25 and the outgoing one at 0.75.
    getInScene()->setScale(std::max(speck, t));
    if (Scene* out = getOutScene())
        out->setScale(std::max(speck, 1 - t));
}

}  // namespace engine
