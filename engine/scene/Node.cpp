/*
 * Holds the scene tree and carries placement, life cycle and drawing through it. A parent owns its
 * children by reference, sorted by z-order, while a child has only a plain pointer back. Entering
 * and leaving the stage passes down the tree and sets _running, which gates the scheduled update.
 * Setters only mark the local matrix dirty; it is rebuilt when next asked for, and world matrices
 * are multiplied together on demand. Actions, schedules and listeners live in the Director's
 * services, keyed by node, so cleanup() and the destructor both sign the node off there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

Ptr<Node> Node::create() {
    return TwoPhase::create<Node>();
}

Node::Node() = default;

// Children may outlive their parent when someone else holds a reference, so their back pointers
// are cleared. The Director may already be gone when the last nodes die, hence the check before
// its services are used.
Node::~Node() {
    for (auto& child : _children)
        child->_parent = nullptr;
    // A node dropped without clean-up must leave nothing behind that points at it.
    if (Director* director = Director::getInstanceIfAlive())
        _leaveServices(*director);
}

void Node::_leaveServices(Director& director) {
    director.getActionManager()->removeAllActionsFromTarget(this);
    director.getScheduler()->unscheduleAllForTarget(this);
    director.getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    // Only this node's own matrix goes stale. World matrices are not stored, so the descendants
    // need no marking.
    _position = position;
    _markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    // The size matters to the matrix because the anchor is a fraction of it.
    _contentSize = size;
    _markTransformDirty();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    _markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    _markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    _markTransformDirty();
}

void Node::setRotation(float degrees) {
    // Equal angles on both axes make a plain rotation; different ones skew the node.
    _rotationSkewX = _rotationSkewY = degrees;
    _markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationSkewX = degrees;
    _markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationSkewY = degrees;
    _markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    _markTransformDirty();
}

// --- opacity and colour ---

uint8_t Node::getDisplayedOpacity() const {
    // The parent's displayed value already includes its own ancestors, so the product climbs until
    // a parent does not cascade. Half in half: 128 * 128 / 255 gives 64, rounded down.
    if (_parent && _parent->_cascadeOpacity)
        return static_cast<uint8_t>(_opacity * _parent->getDisplayedOpacity() / 255);
    return _opacity;
}

Color3B Node::getDisplayedColor() const {
    if (!_parent || !_parent->_cascadeColor)
        return _color;
    Color3B p = _parent->getDisplayedColor();
    return {static_cast<unsigned char>(_color.r * p.r / 255),
            static_cast<unsigned char>(_color.g * p.g / 255),
            static_cast<unsigned char>(_color.b * p.b / 255)};
}

// --- the tree ---

void Node::addChild(Node* child) {
    // A null child is passed on to the last overload, which logs it.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        logAt(LogLevel::WARNING, "Node", "addChild: the child is null (parent \"%s\")",
              _name.c_str());
        return;
    }
    if (child->_parent) {
        logAt(LogLevel::WARNING, "Node",
              "addChild: \"%s\" already has a parent; remove it from there first",
              child->_name.c_str());
        return;
    }
    // The walk starts at this node, so it also catches a node added to itself. A loop in the tree
    // would make every walk along it endless.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child) {
            logAt(LogLevel::WARNING, "Node", "addChild: \"%s\" cannot become its own descendant",
                  child->_name.c_str());
            return;
        }
    }
    // The z-order must be set before the insertion, which sorts by it, and the parent before
    // onEnter(), so that the child finds itself in the tree. Under a parent not on stage, the
    // child enters later, with the parent's own onEnter().
    child->_localZOrder = localZOrder;
    child->_name = name;
    _insertChild(child);
    child->_parent = this;
    if (_running)
        child->onEnter();
}

// Keeps the children sorted by z-order; a newcomer goes after its equals (insertion order).
void Node::_insertChild(Node* child) {
    // upper_bound finds the first child with a larger z-order: among 0, 0, 1 a new 0 goes to index
    // 2, in front of the 1.
    auto at = std::upper_bound(_children.begin(), _children.end(), child->_localZOrder,
                               [](int z, const Ptr<Node>& c) { return z < c->_localZOrder; });
    _children.insert(at, Ptr<Node>(child));
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end())
        return;
    Ptr<Node> keep = *it;  // alive until its exit and clean-up are done
    // The child still has its parent during its exit and clean-up. Without clean-up it keeps its
    // actions, schedules and listeners, for a node that will be added again.
    if (keep->_running)
        keep->onExit();
    if (cleanup)
        keep->cleanup();
    // onExit may have moved things around: look again.
    it = std::find(_children.begin(), _children.end(), keep);
    // When a callback has already taken the child out, its parent is left alone, since it may have
    // a new one by now.
    if (it != _children.end()) {
        _children.erase(it);
        keep->_parent = nullptr;
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Each removal changes _children, so a copy is walked. A child that a callback has removed
    // meanwhile is not found and is passed over.
    std::vector<Ptr<Node>> children = _children;
    for (auto& child : children)
        removeChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when the call returns;
    // nothing may touch it afterwards.
    if (_parent)
        _parent->removeChild(this, cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    // Looks at direct children only; among equal names the first in z-order wins.
    for (const auto& c : _children) {
        if (c->_name == name)
            return c.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (!_parent) {
        _localZOrder = z;
        return;
    }
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const Ptr<Node>& c) { return c.get() == this; });
    // Holds the node while it is out of the list, where the last reference may have been. It is
    // put back after its equals, so even setting the same z-order again moves it to the front of
    // that group.
    Ptr<Node> keep = *it;
    siblings.erase(it);
    _localZOrder = z;
    _parent->_insertChild(this);
}

// --- the stage ---

// Callbacks may add or remove children while the list is walked: walk a copy, and skip those
// that have left in the meantime.
template <typename F>
void Node::_forEachChildSafely(F&& f) {
    if (_children.empty())
        return;
    std::vector<Ptr<Node>> children = _children;
    for (auto& child : children) {
        if (child->_parent == this)
            f(child.get());
    }
}

void Node::onEnter() {
    // Set before the children are walked: a child added by a callback then enters at once in
    // addChild(), and the test below keeps any child from entering twice.
    _running = true;
    _forEachChildSafely([](Node* c) {
        if (!c->_running)
            c->onEnter();
    });
}

void Node::onExit() {
    // Children leave first, while this node still counts as running: the reverse of onEnter().
    _forEachChildSafely([](Node* c) {
        if (c->_running)
            c->onExit();
    });
    _running = false;
}

void Node::cleanup() {
    _leaveServices(*Director::getInstance());
    _forEachChildSafely([](Node* c) { c->cleanup(); });
}

// --- updates ---

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to the node, which is why the destructor has to unschedule
    // it. A node taken off stage without clean-up stays scheduled but gets no updates until it
    // enters again.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, [this](float dt) {
        if (_running)
            update(dt);
    });
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isUpdateScheduled() const {
    return Director::getInstance()->getScheduler()->isScheduled(this);
}

// --- actions ---

Action* Node::runAction(const Ptr<Action>& action) {
    // A null action is ignored and gives null back, so a failed creator can be passed straight in.
    if (!action)
        return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action.get();
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- transforms ---

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty)
        return _transform;
    // Clockwise degrees to counter-clockwise radians (y is up).
    constexpr float toRadians = -std::numbers::pi_v<float> / 180.f;
    // The Y angle turns the x axis and the X angle the y axis. At 90 degrees clockwise a is 0 and
    // b is -1, so the x axis points down.
    float rx = _rotationSkewX * toRadians, ry = _rotationSkewY * toRadians;
    AffineTransform t;
    t.a = std::cos(ry) * _scaleX;
    t.b = std::sin(ry) * _scaleX;
    t.c = -std::sin(rx) * _scaleY;
    t.d = std::cos(rx) * _scaleY;
    // The anchor is the pivot: it stays where the position puts it (or, when the anchor is
    // ignored for position, where it sits with the bottom-left corner at the position).
    Vec2 anchor = getAnchorPointInPoints();
    // A node of 100 x 50 with a middle anchor, at (200, 100) and scale 2, has its pivot at (200,
    // 100) and its corner at (200 - 2 * 50, 100 - 2 * 25) = (100, 50). With the anchor ignored,
    // the pivot is (250, 125) and the corner (150, 75).
    Vec2 pivot = _ignoreAnchorPointForPosition ? _position + anchor : _position;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The parent's matrix goes on the left because it is applied after the child's.
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor instead of the bottom-left corner, so the world point under the
    // anchor gives (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // In the parent's space, from the content size alone: children that stick out do not count.
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, _contentSize));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().apply(Rect(Vec2::ZERO, _contentSize));
}

// --- drawing ---

Rect Node::getClipRect(const AffineTransform& nodeToWorld) const {
    return nodeToWorld.apply(Rect(Vec2::ZERO, _contentSize));
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, not just this node's own drawing.
    if (!_visible)
        return;
    // Passing the world matrix down costs one multiplication per node instead of a climb to the
    // root for each.
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const bool clip = isClippingChildren();
    if (clip)
        renderer.pushClip(getClipRect(toWorld));
    // Drawing must not change the tree; the size is read afresh all the same.
    size_t i = 0;
    // Relies on the sorted order: of children at -2, -1, 0 and 3, the first two are drawn beneath
    // this node's own picture and the others on top.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, toWorld);
    // Uses the answer from before the children were drawn, so that each push has its pop. The clip
    // also covers what the node itself draws.
    if (clip)
        renderer.popClip();
}

}  // namespace engine
