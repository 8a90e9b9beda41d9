/*
 * Checks the node tree's geometry, inherited opacity and colour, child order and lifecycle without
 * running a frame loop: the tests call visit, onEnter and onExit themselves. Geometry is compared
 * with positions worked out by hand, while the drawing and lifecycle tests let probes append to
 * one shared log and compare the whole list. Layers and scenes take their size from the director's
 * view, so the fixture sets one up before each test and destroys the director afterwards.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/null/NullRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class SceneGraph : public ::testing::Test {
protected:
    void SetUp() override {
        auto view = HeadlessView::create({1280, 720});
        view->setDesignResolutionSize(1420, 800, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setView(view);
    }
    void TearDown() override { Director::destroyInstance(); }
};

// Rotation goes through floating-point sines and cosines, so points are compared within a
// thousandth and not exactly.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

void expectRect(const Rect& r, float minX, float minY, float maxX, float maxY) {
    EXPECT_NEAR(r.getMinX(), minX, 1e-3);
    EXPECT_NEAR(r.getMinY(), minY, 1e-3);
    EXPECT_NEAR(r.getMaxX(), maxX, 1e-3);
    EXPECT_NEAR(r.getMaxY(), maxY, 1e-3);
}

// Returns a node with no parent yet, so its bounding box is simply where the anchor and position
// put it.
Ptr<Node> box(float w, float h, Vec2 anchor, Vec2 position) {
    auto n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    n->setPosition(position);
    return n;
}

// Records the order of lifecycle callbacks and draws across a tree.
class Probe : public Node {
public:
    // The log is borrowed and must outlive the probe, which writes to it without a null check.
    static Ptr<Probe> create(std::vector<std::string>* log, const std::string& name) {
        Ptr<Probe> p(new Probe());
        p->_log = log;
        p->setName(name);
        return p;
    }
    void onEnter() override {
        // Logged before the base call, because that call enters the children; the other way round,
        // children would appear ahead of their parent.
        _log->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        // The base call takes the children off the stage first, so logging after it records them
        // before their parent. cleanup does the same.
        Node::onExit();
        _log->push_back("exit " + getName());
    }
    void cleanup() override {
        Node::cleanup();
        _log->push_back("cleanup " + getName());
    }
    void draw(Renderer&, const AffineTransform&) override { _log->push_back("draw " + getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

TEST_F(SceneGraph, PositionPlacesTheAnchor) {
    // The lower-left corner is the position less anchor times size. For the middle anchor that is
    // 100 - 0.5 * 40 = 80 and 50 - 0.5 * 20 = 40.
    struct Case {
        Vec2 anchor;
        float minX, minY, maxX, maxY;
    } cases[] = {
        {{0, 0}, 100, 50, 140, 70},
        {{0.5f, 0.5f}, 80, 40, 120, 60},
        {{0, 1}, 100, 30, 140, 50},  // a table's top-left corner
        {{1, 0}, 60, 50, 100, 70},
    };
    for (const Case& c : cases) {
        auto n = box(40, 20, c.anchor, {100, 50});
        expectRect(n->getBoundingBox(), c.minX, c.minY, c.maxX, c.maxY);
    }
    // A plain node is anchored at its corner by default, whereas a layer is anchored in its
    // middle.
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2::ZERO);
}

TEST_F(SceneGraph, LayersAndScenesArePlacedByTheirCornerUnlessTheAnchorIsHonoured) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1420, 800));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    layer->setPosition(10, 20);
    expectRect(layer->getBoundingBox(), 10, 20, 1430, 820);

    // The anchor is still the pivot of scale: the centre stays put.
    layer->setScale(0.5f);
    // The centre is at (10 + 710, 20 + 400) = (720, 420). At half scale the layer is 710 x 400, so
    // its left edge is 720 - 355 = 365 and its bottom 420 - 200 = 220.
    expectRect(layer->getBoundingBox(), 10 + 355, 20 + 200, 10 + 1065, 20 + 600);

    auto toast = ColorLayer::create({255, 255, 255, 0}, 600, 68);
    // With the flag off, the position places the layer's middle: 710 - 300 = 410 and 400 - 34 =
    // 366.
    toast->setIgnoreAnchorPointForPosition(false);
    toast->setPosition(710, 400);
    expectRect(toast->getBoundingBox(), 410, 366, 1010, 434);

    EXPECT_EQ(Scene::create()->getBoundingBox(), Rect(0, 0, 1420, 800));
}

TEST_F(SceneGraph, RotationSkewMirrors) {
    // The parent sits unscaled at the origin, so world coordinates equal the parent's.
    auto parent = box(0, 0, {0, 0}, {0, 0});
    auto n = box(40, 20, {0.5f, 0.5f}, {100, 100});
    parent->addChild(n);
    const Vec2 topRight{40, 20};  // in the node's own space

    n->setRotationSkewX(180);  // top to bottom
    // The node turns about its anchor at (100, 100), from which this corner is (20, 10) away.
    // Skewing x by 180 negates the vertical part, giving (120, 90); skewing y negates the
    // horizontal part instead.
    expectNear(n->convertToWorldSpace(topRight), {120, 90});
    n->setRotationSkewX(0);
    n->setRotationSkewY(180);  // left to right
    expectNear(n->convertToWorldSpace(topRight), {80, 110});
    n->setRotationSkewY(0);
    n->setRotation(90);  // clockwise
    // A clockwise quarter turn takes an offset (x, y) to (y, -x), so (20, 10) becomes (10, -20).
    expectNear(n->convertToWorldSpace(topRight), {110, 80});
    expectRect(n->getBoundingBox(), 90, 80, 110, 120);
}

TEST_F(SceneGraph, ConvertsBetweenNodeAndWorldSpace) {
    auto outer = box(200, 200, {0, 0}, {100, 50});
    outer->setScale(2);
    auto inner = box(10, 10, {0.5f, 0.5f}, {20, 30});
    outer->addChild(inner);

    // The inner box's corner is at (20 - 5, 30 - 5) = (15, 25) in the outer node, which doubles it
    // and adds its own position.
    expectNear(inner->convertToWorldSpace({0, 0}), {100 + 2 * 15, 50 + 2 * 25});
    // The AR variants measure from the anchor and not from the corner, so zero maps to the inner
    // node's position: 100 + 2 * 20 and 50 + 2 * 30.
    expectNear(inner->convertToWorldSpaceAR({0, 0}), {140, 110});
    expectNear(inner->convertToNodeSpace({140, 110}), {5, 5});
    expectNear(inner->convertToNodeSpaceAR({140, 110}), {0, 0});
    expectRect(inner->getWorldBoundingBox(), 130, 100, 150, 120);
    // Bounding boxes are in the parent's space.
    expectRect(inner->getBoundingBox(), 15, 25, 25, 35);
}

TEST_F(SceneGraph, OpacityAndColourCascadeOnlyWhereSwitchedOn) {
    auto panel = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    panel->addChild(child);
    child->addChild(grandchild);
    panel->setOpacity(127);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    panel->setCascadeOpacityEnabled(true);
    // The product is cut down to a whole number: 128 * 127 / 255 is 63.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 127 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 127 / 255);
    panel->setOpacity(0);
    // A change at the top passes through both cascading levels without the child's own opacity
    // being touched.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);

    panel->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    panel->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));

    // The fourth component becomes the layer's opacity and the other three its colour.
    auto dim = ColorLayer::create({0, 0, 0, 127});
    EXPECT_EQ(dim->getOpacity(), 127);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
}

TEST_F(SceneGraph, ChildrenAreInZOrderThenInsertionOrder) {
    auto parent = Node::create();
    std::vector<std::string> log;
    parent->addChild(Probe::create(&log, "a"), 1);
    parent->addChild(Probe::create(&log, "b"), -1);
    parent->addChild(Probe::create(&log, "c"), 0, "c");
    parent->addChild(Probe::create(&log, "d"), 1);
    parent->addChild(Probe::create(&log, "e"), -1);
    std::string order;
    for (auto& c : parent->getChildren())
        order += c->getName();
    // The two at -1 come first, then c at 0, then the two at 1; within equal values the one added
    // earlier stays ahead.
    EXPECT_EQ(order, "becad");
    EXPECT_EQ(parent->getChildByName("d")->getLocalZOrder(), 1);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);

    parent->getChildByName("b")->setLocalZOrder(1);  // moves behind its new equals
    order.clear();
    for (auto& c : parent->getChildren())
        order += c->getName();
    EXPECT_EQ(order, "ecadb");
}

TEST_F(SceneGraph, VisitDrawsNegativeChildrenBeforeTheNodeAndSkipsInvisibleSubtrees) {
    std::vector<std::string> log;
    auto root = Probe::create(&log, "root");
    auto back = Probe::create(&log, "back");
    auto front = Probe::create(&log, "front");
    auto hidden = Probe::create(&log, "hidden");
    // Visible in itself, so its absence from the log shows that the whole subtree under a hidden
    // node is skipped.
    hidden->addChild(Probe::create(&log, "under-hidden"));
    hidden->setVisible(false);
    // Added in an order unlike the expected one, so that only sorting by z-order can produce the
    // list below.
    root->addChild(front, 2);
    root->addChild(back, -1);
    root->addChild(hidden, 1);
    back->addChild(Probe::create(&log, "back-child"));
    NullRenderer renderer;
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(
        log, (std::vector<std::string>{"draw back", "draw back-child", "draw root", "draw front"}));
}

TEST_F(SceneGraph, EnterRunsParentFirstAndExitChildrenFirst) {
    std::vector<std::string> log;
    auto scene = Scene::create();
    auto parent = Probe::create(&log, "parent");
    parent->addChild(Probe::create(&log, "child"));
    // The scene is on stage before the parent is added, so addChild itself has to enter the new
    // subtree.
    scene->onEnter();
    scene->addChild(parent);
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());
    // The local pointer keeps the node alive after its removal, so it can still be examined below.
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "exit child",
                                             "exit parent", "cleanup child", "cleanup parent"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
    scene->onExit();
}

TEST_F(SceneGraph, ChildrenRemovingThemselvesWhileTheTreeEntersAreSafe) {
    // A node that drops its next sibling and adds a new child when it enters the stage.
    class Meddler : public Node {
    public:
        void onEnter() override {
            Node::onEnter();
            // This changes the child list while the root is still walking it to enter its
            // children. The walk has to cope with a later sibling vanishing and must also bring
            // the added node on stage.
            getParent()->removeChild(getParent()->getChildByName("victim"));
            getParent()->addChild(Node::create(), 0, "late");
        }
    };
    auto root = Scene::create();
    root->addChild(Ptr<Node>(new Meddler()));
    root->addChild(Node::create(), 0, "victim");
    root->onEnter();
    EXPECT_EQ(root->getChildByName("victim"), nullptr);
    ASSERT_NE(root->getChildByName("late"), nullptr);
    EXPECT_TRUE(root->getChildByName("late")->isRunning());
    root->onExit();
}

TEST_F(SceneGraph, RefusesToBuildCyclesOrSteal) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
    b->addChild(a);  // would be a cycle
    // The refused call leaves both nodes as they were. A cycle would make any walk down the tree
    // endless, and nodes owning each other would never be freed.
    EXPECT_EQ(a->getParent(), nullptr);
    auto c = Node::create();
    c->addChild(b);  // b already has a parent
    EXPECT_EQ(b->getParent(), a.get());
}
