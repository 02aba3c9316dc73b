// Transforms, bounding boxes and space conversions of the node tree.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Nodes made by create() wait in the autorelease pool until a frame ends; these tests run no
// frames, so the pool is drained after each.
struct DrainPoolAfterEachTest : ::testing::EmptyTestEventListener {
    // Runs after the test body, when its local references are gone, so draining can destroy what
    // only the pool still held.
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::instance().drain(); }
};
// Initialising this constant registers the listener before main starts. GoogleTest takes ownership
// of the object and calls it for every test in the program, not just those in this file.
const bool drainInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return true;
}();

// Rotations go through float sine and cosine, so a result such as 0 after 90 degrees is only
// nearly exact.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Angles are in degrees. The anchor is a fraction of the content size: (0.5, 0.5) on the 100 by 50
// node of the test means the local point (50, 25).
struct Pose {
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation, skewX, skewY;
    Vec2 localPoint, parentPoint;  // where a local point lands in the parent
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Pose.
void PrintTo(const Pose& pose, std::ostream* out) { *out << pose.name; }

class NodeTransform : public ::testing::TestWithParam<Pose> {};

TEST_P(NodeTransform, PlacesLocalPointsInTheParent) {
    const Pose& pose = GetParam();
    // The node has no parent, so its parent space is also world space. That is why
    // convertToNodeSpace can serve as the inverse below.
    engine::RefPtr<Node> node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setPosition(pose.position);
    node->setAnchorPoint(pose.anchor);
    node->setScale(pose.scaleX, pose.scaleY);
    node->setRotation(pose.rotation);
    node->setSkewX(pose.skewX);
    node->setSkewY(pose.skewY);
    expectNear(node->getNodeToParentTransform().transformPoint(pose.localPoint), pose.parentPoint);
    // And back again.
    expectNear(node->convertToNodeSpace(pose.parentPoint), pose.localPoint);
}

// The anchor is subtracted, then scale and rotation apply, then the position is added. For
// "scaled_about_anchor", (100, 50) less (50, 25) is (50, 25), and times (2, 3) gives (100, 75).
// The pose names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Poses, NodeTransform,
    ::testing::Values(Pose{"plain", {10, 20}, {0, 0}, 1, 1, 0, 0, 0, {0, 0}, {10, 20}},
                      Pose{"centre_anchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, 0, 0, {50, 25}, {10, 20}},
                      Pose{"anchor_corner", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, 0, 0, {0, 0}, {-40, -5}},
                      Pose{"scaled_about_anchor", {0, 0}, {0.5f, 0.5f}, 2, 3, 0, 0, 0, {100, 50}, {100, 75}},
                      // Rotation is clockwise: the local x axis points down after 90 degrees.
                      Pose{"rotated_clockwise", {0, 0}, {0, 0}, 1, 1, 90, 0, 0, {10, 0}, {0, -10}},
                      Pose{"rotated_about_anchor", {5, 5}, {0.5f, 0.5f}, 1, 1, 180, 0, 0, {100, 50}, {-45, -20}},
                      Pose{"skew_x_shears_by_height", {0, 0}, {0, 0}, 1, 1, 0, 45, 0, {0, 10}, {10, 10}},
                      Pose{"skew_y_shears_by_width", {0, 0}, {0, 0}, 1, 1, 0, 0, 45, {10, 0}, {10, 10}},
                      Pose{"mirrored", {50, 0}, {0.5f, 0}, -1, 1, 0, 0, 0, {0, 0}, {100, 0}}),
    [](const ::testing::TestParamInfo<Pose>& info) { return std::string(info.param.name); });

TEST(NodeTransformTree, NestedScalesAndWorldRoundTrip) {
    engine::RefPtr<Node> root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    // Going up, the leaf halves (2, 0) and adds (5, 0). The middle turns (6, 0) clockwise into (0,
    // -6) and adds (10, 0). The root doubles that and adds (100, 100).
    root->setPosition(100, 100);
    root->setScale(2);
    middle->setPosition(10, 0);
    middle->setRotation(90);
    leaf->setPosition(5, 0);
    leaf->setScale(0.5f);

    // leaf (2, 0) -> middle (6, 0) -> root (10, -6) -> world (120, 88)
    expectNear(leaf->convertToWorldSpace(Vec2(2, 0)), Vec2(120, 88));
    expectNear(leaf->convertToNodeSpace(Vec2(120, 88)), Vec2(2, 0));
    // Moving an ancestor moves the world point.
    root->setPosition(0, 0);
    // Just the root's offset of (100, 100) is gone. A world transform kept from the earlier calls
    // would still give (120, 88).
    expectNear(leaf->convertToWorldSpace(Vec2(2, 0)), Vec2(20, -12));
}

TEST(NodeBoundingBox, IsTheParentSpaceBoundsOfTheTransformedContent) {
    engine::RefPtr<Node> node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    Rect box = node->getBoundingBox();
    // The centre is at (200, 100), so the left edge is 200 - 50 and the top edge 100 + 25.
    EXPECT_FLOAT_EQ(box.getMinX(), 150);
    EXPECT_FLOAT_EQ(box.getMaxY(), 125);

    // Doubled to 200 by 100, then turned by 90 degrees, the box is 100 wide and 200 high. Its
    // middle stays put because the anchor is the centre.
    node->setScale(2);
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.getMidX(), 200, 1e-3);
    EXPECT_NEAR(box.getMidY(), 100, 1e-3);
    // Edges count as inside.
    EXPECT_TRUE(box.containsPoint(Vec2(box.getMaxX(), box.getMaxY())));
}

TEST(LayerPosition, IsTheBottomLeftCornerWhateverTheAnchor) {
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    layer->setContentSize(Size(400, 300));
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    // Scaling turns about the centre: the corner moves out.
    layer->setScale(2);
    // The centre stays at (210, 170) while the half size grows from (200, 150) to (400, 300),
    // which puts the corner at (-190, -130).
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10 - 200, 20 - 150));
}

TEST(NodeChildren, SortByZThenArrivalAndFindByTag) {
    engine::RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // The arguments after the child are its z and its tag.
    parent->addChild(a, 5, 1);
    parent->addChild(b, -1, 2);
    parent->addChild(c, 5, 3);
    // The checks read the child list by index, so it is sorted explicitly first.
    parent->sortAllChildren();
    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    EXPECT_EQ(parent->getChildByTag(3), c);
    // Reordering moves a node behind its equals.
    a->setLocalZOrder(5);
    parent->sortAllChildren();
    // Setting the same z again counts as a new arrival, so a now follows c.
    EXPECT_EQ(parent->getChildren()[2], a);
    parent->removeChildByTag(2);
    EXPECT_EQ(parent->getChildByTag(2), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST(NodeOwnership, ChildrenDieWithTheirParent) {
    long before = engine::Ref::liveObjectCount();
    {
        engine::RefPtr<Node> parent = Node::create();
        for (int i = 0; i < 10; ++i) parent->addChild(Node::create());
        // Takes away the pool's references, so the children belong to the parent alone: ten of
        // them and the parent make 11.
        engine::AutoreleasePool::instance().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), before + 11);
    }
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(NodeOpacity, CascadesOnlyWhereEnabled) {
    engine::RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    // Without cascading the parent's 128 does not touch the child, which shows its own 255.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, giving 64.
    // The child's own value stays at 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
}

}  // namespace
