// The actions that change a node's properties, their reverses and the composites around them,
// read at their start tick, half way and at the end.

#include <cmath>
#include <functional>
#include <ostream>

#include "ActionTestSupport.h"
#include "engine/action/Actions.h"

using namespace engine;
using action_testing::ActionTest;

namespace {

// Two readings of the node (a position, a scale pair, visible and x, ...).
using Reading = Vec2;

// One row of the table: the test applies setUp to a new node, runs the action from make, and
// compares what read returns with the three expected readings.
struct PropertyCase {
    const char* name;
    std::function<void(Node*)> setUp;
    // A factory rather than a ready action, so building the table creates no engine object; the
    // test calls it once its node is set up. The length of 1 s matters because the test's fixed
    // frames place the half and the end by it.
    std::function<FiniteTimeAction*()> make;  // lasts 1 s
    std::function<Reading(Node*)> read;
    // Compared within 1e-3 per component, after 0, 0.5 and 1 s of the action's own time.
    Reading atStart, atHalf, atEnd;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PropertyCase; failures then print the row's name.
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name; }

Reading position(Node* node) { return node->getPosition(); }
Reading scale(Node* node) { return Reading(node->getScaleX(), node->getScaleY()); }
// Both axes are read, so a plain rotation shows up as two equal numbers, as in {350, 350}.
Reading rotation(Node* node) { return Reading(node->getRotationSkewX(), node->getRotationSkewY()); }
Reading skew(Node* node) { return Reading(node->getSkewX(), node->getSkewY()); }
// Opacity is one number, so the second component is a fixed 0 and the rows carry a 0 there too.
// Half-way values are whole steps: 255 to 0 passes 127.5 and is expected as 128.
Reading opacity(Node* node) { return Reading(node->getOpacity(), 0); }
Reading redAndBlue(Node* node) { return Reading(node->getColor().r, node->getColor().b); }
// Visibility becomes 1 or 0 so that it fits in a Reading next to x.
Reading visibleAndX(Node* node) { return Reading(node->isVisible() ? 1 : 0, node->getPositionX()); }

class PropertyActions : public ActionTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyActions, StartHalfWayAndEnd) {
    const PropertyCase& c = GetParam();
    Node* node = addNode();
    c.setUp(node);
    node->runAction(c.make());
    // Reads the node anew at each call, so it has to be called right after the frames it is meant
    // to check.
    auto expectReading = [&](const Reading& expected, const char* when) {
        Reading actual = c.read(node);
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << when;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << when;
    };
    // The first tick only starts the action: its 0.25 s is not counted, and the node still shows
    // its starting values. Instant actions at the head of a sequence have already run by now,
    // which is why instant_fades expects 253 here.
    frame(0.25f);
    expectReading(c.atStart, "start tick");
    // Quarter seconds are exact in binary, so two of them make exactly 0.5 s, the very moment at
    // which several sequences in the table change parts.
    frames(2, 0.25f);
    expectReading(c.atHalf, "half way");
    frames(2, 0.25f);
    expectReading(c.atEnd, "end");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// For rows that start from a new node's defaults: position 0,0, scale 1, opacity 255.
const auto nothing = [](Node*) {};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Actions, PropertyActions,
    ::testing::Values(
        PropertyCase{"move_to", [](Node* n) { n->setPosition(10, 0); }, [] { return MoveTo::create(1, Vec2(110, 50)); },
                     position, {10, 0}, {60, 25}, {110, 50}},
        PropertyCase{"move_by", [](Node* n) { n->setPosition(10, 20); },
                     [] { return MoveBy::create(1, Vec2(100, -40)); }, position, {10, 20}, {60, 0}, {110, -20}},
        PropertyCase{"move_by_reversed", nothing, [] { return MoveBy::create(1, Vec2(100, 0))->reverse(); }, position,
                     {0, 0}, {-50, 0}, {-100, 0}},
        PropertyCase{"scale_to", [](Node* n) { n->setScale(0.8f); }, [] { return ScaleTo::create(1, 1.2f, 0.4f); },
                     scale, {0.8f, 0.8f}, {1.0f, 0.6f}, {1.2f, 0.4f}},
        PropertyCase{"scale_by", [](Node* n) { n->setScale(2, 1); }, [] { return ScaleBy::create(1, 1.5f, 3); }, scale,
                     {2, 1}, {2.5f, 2}, {3, 3}},
        PropertyCase{"scale_by_reversed", nothing, [] { return ScaleBy::create(1, 2)->reverse(); }, scale, {1, 1},
                     {0.75f, 0.75f}, {0.5f, 0.5f}},
        PropertyCase{"rotate_to_the_short_way_up", [](Node* n) { n->setRotation(350); },
                     [] { return RotateTo::create(1, 10); }, rotation, {350, 350}, {360, 360}, {10, 10}},
        PropertyCase{"rotate_to_the_short_way_down", [](Node* n) { n->setRotation(10); },
                     [] { return RotateTo::create(1, 350); }, rotation, {10, 10}, {0, 0}, {350, 350}},
        PropertyCase{"rotate_to_a_tree_sway", nothing, [] { return RotateTo::create(1, -8); }, rotation, {0, 0},
                     {-4, -4}, {-8, -8}},
        PropertyCase{"rotate_by", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 360); },
                     rotation, {30, 30}, {210, 210}, {390, 390}},
        PropertyCase{"rotate_by_reversed", nothing, [] { return RotateBy::create(1, 90)->reverse(); }, rotation,
                     {0, 0}, {-45, -45}, {-90, -90}},
        PropertyCase{"skew_to", nothing, [] { return SkewTo::create(1, 10, -20); }, skew, {0, 0}, {5, -10}, {10, -20}},
        // The attention wiggle: a skew and its reverse.
        PropertyCase{"skew_by_then_its_reverse", nothing,
                     [] {
                         // Half a second each way fills the row's 1 s: skew y is 2 at the turn and
                         // back to 0 at the end.
                         SkewBy* skew = SkewBy::create(0.5f, 0, 2);
                         return Sequence::create(skew, skew->reverse());
                     },
                     skew, {0, 0}, {0, 2}, {0, 0}},
        PropertyCase{"fade_to", nothing, [] { return FadeTo::create(1, 55); }, opacity, {255, 0}, {155, 0}, {55, 0}},
        PropertyCase{"fade_in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, {0, 0},
                     {128, 0}, {255, 0}},
        PropertyCase{"fade_out", nothing, [] { return FadeOut::create(1); }, opacity, {255, 0}, {128, 0}, {0, 0}},
        PropertyCase{"fade_in_reversed", nothing, [] { return FadeIn::create(1)->reverse(); }, opacity, {255, 0},
                     {128, 0}, {0, 0}},
        // The park at dusk.
        PropertyCase{"tint_to", nothing, [] { return TintTo::create(1, Color3B(170, 164, 214)); }, redAndBlue,
                     {255, 255}, {213, 235}, {170, 214}},
        // The rain cloud: instantly almost opaque, back to opaque later.
        PropertyCase{"instant_fades", nothing,
                     [] {
                         // The zero-length fades take effect in the tick that reaches them: 253 at
                         // the start tick, 255 as soon as the first delay ends at 0.5 s. The last
                         // delay only fills up the second.
                         return Sequence::create(FadeTo::create(0, 253), DelayTime::create(0.5f),
                                                 FadeTo::create(0, 255), DelayTime::create(0.5f));
                     },
                     opacity, {253, 0}, {255, 0}, {255, 0}},
        // A car's round: show, drive, hide, back to the start, wait.
        PropertyCase{"show_drive_hide_place", [](Node* n) { n->setVisible(false); },
                     [] {
                         // After 0.5 of 0.75 s the car is at 300 * 0.5 / 0.75 = 200. Hide comes
                         // before Place, so the jump back to 0 happens unseen.
                         return Sequence::create(Show::create(), MoveTo::create(0.75f, Vec2(300, 0)), Hide::create(),
                                                 Place::create(Vec2(0, 0)), DelayTime::create(0.25f));
                     },
                     visibleAndX, {1, 0}, {1, 200}, {0, 0}},
        PropertyCase{"sequence_reversed", nothing,
                     [] {
                         // Reversing swaps the order as well as each part: first 0,-50, then
                         // -100,0, hence {0, -50} half way.
                         return Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 50)))
                             ->reverse();
                     },
                     position, {0, 0}, {0, -50}, {-100, -50}},
        PropertyCase{"spawn_holds_the_shorter_part", nothing,
                     [] { return Spawn::create(MoveBy::create(1, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 40))); },
                     position, {0, 0}, {50, 40}, {100, 40}},
        PropertyCase{"cloud_hop_in_zero_time", nothing,
                     [] {
                         // The last three parts take no time and all run in the tick that ends the
                         // drift, so the end reads visible and -1200 + 1200 = 0.
                         return Sequence::create(MoveBy::create(1, Vec2(-1200, 0)), Hide::create(),
                                                 MoveBy::create(0, Vec2(1200, 0)), Show::create());
                     },
                     visibleAndX, {1, 0}, {1, -600}, {1, 0}}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });
// clang-format on

// Absolute targets land exactly, whatever the node started from: the title buttons' pulse.
TEST_F(ActionTest, ScaleToPulseEndsExactlyOnItsTarget) {
    for (float startScale : {0.8f, 1.0f, 1.37f}) {
        Node* node = addNode();
        node->setScale(startScale);
        node->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
        // The pulse lasts 0.4 s, 24 frames at 1/60 s plus the start tick, so 30 leave some to
        // spare.
        frames(30);
        // An exact comparison on purpose: a rounding remainder carried over from a start such as
        // 1.37 would fail it.
        EXPECT_EQ(node->getScaleX(), 1.0f) << startScale;
        EXPECT_EQ(node->getScaleY(), 1.0f) << startScale;
    }
}

TEST_F(ActionTest, ClonesStartAfreshFromTheirOwnNode) {
    Node* first = addNode();
    Node* second = addNode();
    second->setPosition(100, 0);
    FiniteTimeAction* move = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.5f, 2));
    first->runAction(move);
    // The clone must take its start from its own node: 100 + 10 gives 110, while the original ends
    // at 10.
    second->runAction(move->clone());
    // One start tick and 60 frames for the 1 s of the sequence.
    frames(61);
    EXPECT_EQ(first->getPosition(), Vec2(10, 0));
    EXPECT_EQ(second->getPosition(), Vec2(110, 0));
    EXPECT_EQ(second->getScale(), 2.0f);
}

TEST_F(ActionTest, UnusableDurationsMakeNoAction) {
    EXPECT_EQ(MoveBy::create(-1, Vec2(1, 1)), nullptr);
    // NaN compares false with everything, so a check for negative durations alone would let it
    // through.
    EXPECT_EQ(DelayTime::create(std::nanf("")), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    Node* node = addNode();
    // A refused create can be handed straight to runAction: null comes back and nothing is added
    // to the node.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
