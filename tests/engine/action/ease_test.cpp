// Eases: exact end points, the shape of each curve at a few points, the overshoot of the back
// and elastic curves as the game's drop-ins and taps use them, and reverses that come back.

#include <algorithm>
#include <functional>
#include <ostream>

#include "ActionTestSupport.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"

using namespace engine;
using action_testing::ActionTest;

namespace {

using MakeEase = std::function<ActionInterval*(ActionInterval*)>;

struct EaseCase {
    const char* name;
    MakeEase make;
};

void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

const EaseCase kEases[] = {
    {"in_2", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
    {"out_2", [](ActionInterval* a) { return EaseOut::create(a, 2); }},
    {"out_0_5", [](ActionInterval* a) { return EaseOut::create(a, 0.5f); }},
    {"in_out_2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
    {"back_in", [](ActionInterval* a) { return EaseBackIn::create(a); }},
    {"back_out", [](ActionInterval* a) { return EaseBackOut::create(a); }},
    {"back_in_out", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
    {"elastic_out_0_5", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.5f); }},
    {"elastic_out_default", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
    {"elastic_in_0_5", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.5f); }},
    {"bounce_out", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
    {"bounce_in", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
    {"exponential_out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
    {"exponential_in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
};

const EaseCase& ease(const std::string& name) {
    return *std::find_if(std::begin(kEases), std::end(kEases), [&](const EaseCase& c) { return c.name == name; });
}

// The eased value at t, read off a move from x = 0 to x = 1000.
float valueAt(Node* node, const EaseCase& c, float t) {
    node->setPosition(0, 0);
    RefPtr<ActionInterval> action = c.make(MoveTo::create(1, Vec2(1000, 0)));
    action->startWithTarget(node);
    action->update(t);
    action->stop();
    return node->getPositionX() / 1000;
}

class Eases : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, StartAtZeroAndEndExactlyAtOne) {
    Node* node = addNode();
    EXPECT_EQ(valueAt(node, GetParam(), 0), 0.0f);
    EXPECT_EQ(valueAt(node, GetParam(), 1), 1.0f);
}

TEST_P(Eases, RunThroughTheManagerAndComeBackWithTheirReverse) {
    Node* node = addNode();
    ActionInterval* there = GetParam().make(MoveBy::create(0.5f, Vec2(100, 0)));
    node->runAction(Sequence::create(there, there->reverse()));
    frames(31);  // just past the turn
    EXPECT_NEAR(node->getPositionX(), 100.0f, 0.2f);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, Eases, ::testing::ValuesIn(kEases),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

struct PointCase {
    const char* ease;
    float t, value;
};

TEST_F(ActionTest, EaseCurvesPassThroughTheirPoints) {
    const PointCase points[] = {
        {"in_2", 0.5f, 0.25f},
        {"out_2", 0.25f, 0.5f},
        {"out_0_5", 0.5f, 0.25f},  // the title's bob: rate 0.5 is t squared
        {"in_out_2", 0.25f, 0.125f},
        {"in_out_2", 0.75f, 0.875f},
        {"back_in", 0.3f, -0.0802f},
        {"back_out", 0.7f, 1.0802f},
        {"back_in_out", 0.25f, -0.0997f},
        {"elastic_out_0_5", 0.25f, 1.1768f},
        {"elastic_out_0_5", 0.5f, 0.96875f},
        {"elastic_in_0_5", 0.75f, -0.1768f},
        {"bounce_out", 0.2f, 0.3025f},
        {"bounce_out", 1 / 2.75f, 1.0f},
        {"bounce_out", 0.5f, 0.765625f},
        {"bounce_in", 0.5f, 0.234375f},
        {"exponential_out", 0.1f, 0.5f},
        {"exponential_in", 0.9f, 0.5f},
    };
    Node* node = addNode();
    for (const PointCase& p : points)
        EXPECT_NEAR(valueAt(node, ease(p.ease), p.t), p.value, 1e-4f) << p.ease << " at " << p.t;
}

struct RangeCase {
    const char* ease;
    float lowest, highest;  // over t in [0, 1]
};

TEST_F(ActionTest, EaseOvershootStaysInItsBand) {
    const RangeCase ranges[] = {
        {"back_out", 0.0f, 1.1f},                                       // about 10 % past the end
        {"back_in", -0.1f, 1.0f},                                       // about 10 % back first
        {"elastic_out_0_5", 0.0f, 1.205f}, {"bounce_out", 0.0f, 1.0f},  // never past the end
        {"in_out_2", 0.0f, 1.0f},
    };
    Node* node = addNode();
    for (const RangeCase& r : ranges) {
        float lowest = 1, highest = 0;
        for (int i = 0; i <= 200; ++i) {
            float value = valueAt(node, ease(r.ease), i / 200.0f);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_NEAR(lowest, r.lowest, 0.01f) << r.ease;
        EXPECT_NEAR(highest, r.highest, 0.01f) << r.ease;
        EXPECT_LE(highest, r.highest + 1e-5f) << r.ease;
    }
}

// The title drops in from above on an elastic ease: it passes below its place, rings, and rests
// exactly there.
TEST_F(ActionTest, ElasticDropInOvershootsAndRestsOnItsPlace) {
    Node* title = addNode();
    title->setPosition(512, 900);
    title->runAction(
        Sequence::create(DelayTime::create(0), EaseElasticOut::create(MoveTo::create(1.0f, Vec2(512, 571)), 0.5f)));
    float lowest = 900;
    for (int frame = 0; frame < 61; ++frame) {
        ActionTest::frame();
        lowest = std::min(lowest, title->getPositionY());
    }
    EXPECT_LT(lowest, 571 - 0.15f * 329);
    EXPECT_EQ(title->getPosition(), Vec2(512, 571));
    EXPECT_EQ(title->getNumberOfRunningActions(), 0u);
}

// The tap pulse: a scale sequence under an ease-back-out dips below its resting scale on the way
// back and ends exactly on it; the inner sequence keeps its tag.
TEST_F(ActionTest, BackOutPulseUndershootsAndEndsOnItsScale) {
    Node* button = addNode();
    Sequence* pulse = Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f));
    pulse->setTag(555);
    auto* eased = EaseBackOut::create(pulse);
    button->runAction(eased);
    EXPECT_EQ(eased->getInnerAction()->getTag(), 555);
    float lowest = 1;
    for (int frame = 0; frame < 25; ++frame) {
        ActionTest::frame();
        lowest = std::min(lowest, button->getScale());
    }
    EXPECT_LT(lowest, 0.995f);
    EXPECT_EQ(button->getScale(), 1.0f);
}

}  // namespace
