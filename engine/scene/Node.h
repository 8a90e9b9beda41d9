#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Director;
class Renderer;
class Scene;

// A node of the scene graph. Coordinates are design points, origin bottom-left, y up; a node's
// position is where its anchor sits in its parent (unless the anchor is ignored for position, as
// layers and scenes do: then the position is where the bottom-left corner sits, and the anchor
// is only the pivot of scale and rotation). Rotations are in degrees, clockwise.
//
// Children are owned by their parent and kept in draw order: local z-order, then insertion order.
// A node is "running" while it is on the stage (in the running scene); its actions, updates and
// event listeners work only then. Removing it with clean-up stops them for good.
class Node : public Ref {
    friend class TwoPhase;  // create()

public:
    static Ptr<Node> create();
    virtual bool init() { return true; }

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);  // fractions of the content size
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);  // both axes
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }  // the x scale; equal to y unless set apart
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);  // sets both skews
    // x skew turns the node's y axis (180 mirrors top to bottom), y skew its x axis (180 mirrors
    // left to right).
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationSkewX; }
    float getRotationSkewY() const { return _rotationSkewY; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // --- opacity and colour: cascade into the children only where switched on ---
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;  // own opacity times the cascading ancestors'
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }

    // --- identity ---
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // --- the tree ---
    // Every overload ends in the three-argument one, so a container that puts its children
    // elsewhere (a scroll view's inner container) overrides only that one.
    void addChild(Node* child);  // the child's own z-order and name
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    void addChild(const Ptr<Node>& child) { addChild(child.get()); }
    void addChild(const Ptr<Node>& child, int localZOrder) { addChild(child.get(), localZOrder); }
    void addChild(const Ptr<Node>& child, int localZOrder, const std::string& name) {
        addChild(child.get(), localZOrder, name);
    }
    void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return _parent; }
    const std::vector<Ptr<Node>>& getChildren() const { return _children; }  // in draw order
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByName(const std::string& name) const;  // direct children; null when absent

    virtual void setLocalZOrder(int z);  // moves the node behind its siblings of that z-order
    int getLocalZOrder() const { return _localZOrder; }

    // --- the stage ---
    // Entering runs on the parent first, then its children; exiting on the children first.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops the node's actions, updates and event listeners, and its children's.
    virtual void cleanup();

    // --- per-frame updates (run only while running) ---
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    bool isUpdateScheduled() const;
    virtual void update(float dt) { (void)dt; }

    // --- actions (run only while running) ---
    Action* runAction(const Ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- transforms ---
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;  // relative to the anchor
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Rect getBoundingBox() const;       // the content rectangle in the parent's space
    Rect getWorldBoundingBox() const;  // the content rectangle in world (design) space

    // --- drawing ---
    // Draws this node and its children: the children of negative z-order first, then the node
    // itself, then the rest. Invisible nodes are skipped with their subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node only. Subclasses that show something override it; the displayed opacity
    // and colour are getDisplayedOpacity() / getDisplayedColor().
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
        (void)renderer, (void)nodeToWorld;
    }
    // A node that returns true has its drawing and its children's clipped to getClipRect().
    virtual bool isClippingChildren() const { return false; }
    // The clip in world space; by default the node's content rectangle.
    virtual Rect getClipRect(const AffineTransform& nodeToWorld) const;

protected:
    Node();
    ~Node() override;

    void _markTransformDirty() { _transformDirty = true; }

private:
    // Stops the node's actions, updates and event listeners (not its children's).
    void _leaveServices(Director& director);
    void _insertChild(Node* child);
    template <typename F>
    void _forEachChildSafely(F&& f);

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotationSkewX = 0, _rotationSkewY = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;

    uint8_t _opacity = 255;
    Color3B _color;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    std::string _name;
    int _tag = -1;
    int _localZOrder = 0;

    Node* _parent = nullptr;
    std::vector<Ptr<Node>> _children;
    bool _running = false;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
};

}  // namespace engine
