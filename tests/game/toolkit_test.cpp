// The game's own actions and one-call helpers: sound for a fixed time, the shake, the pulse,
// sprites and particle systems added in one call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "effects/CustomActions.h"
#include "effects/EffectHelpers.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using engine::AudioCallKind;
using engine::Vec2;
using testing_support::Harness;

namespace {

// Gives each test a fresh harness that is already running a scene with one empty layer in it.
// Nodes and actions hung on that layer then move only as the test calls step or advance, so
// timings can be checked frame by frame.
class Toolkit : public ::testing::Test {
protected:
    Harness harness;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;

    void SetUp() override {
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        harness.run(scene);
    }
};

TEST_F(Toolkit, SoundActionPlaysForItsDurationAndThenStopsItsOwnEffect) {
    SoundAction* rain = SoundAction::create("rain_cloud.mp3", 2.0f, 1);
    ASSERT_NE(rain, nullptr);
    // The id is 0 until the action starts; after the first step it must equal the id of the effect
    // that was played.
    EXPECT_EQ(rain->getID(), 0u);
    EXPECT_EQ(rain->getIDD(), 1);
    EXPECT_EQ(rain->getFileName(), "rain_cloud.mp3");
    // A reference of the test's own, so reading rain does not depend on the layer still holding
    // the action.
    engine::RefPtr<SoundAction> keep(rain);
    layer->runAction(rain);
    harness.step();
    auto effects = harness.audio().callsOf(AudioCallKind::effect);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].file, "rain_cloud.mp3");
    EXPECT_TRUE(effects[0].loop);
    EXPECT_FLOAT_EQ(effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(effects[0].gain, 1.0f);
    EXPECT_EQ(rain->getID(), effects[0].id);

    // Brackets the 2 second duration: nothing may be stopped after the first step plus 1.9 s, and
    // 0.2 s more carries the total past 2 s.
    harness.advance(1.9f);
    EXPECT_TRUE(harness.audio().callsOf(AudioCallKind::stopEffect).empty());
    harness.advance(0.2f);
    auto stops = harness.audio().callsOf(AudioCallKind::stopEffect);
    ASSERT_EQ(stops.size(), 1u);
    // Matching ids show that the action stops the effect it started and not some other sound.
    EXPECT_EQ(stops[0].id, effects[0].id);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

TEST_F(Toolkit, SoundActionClonesKeepFileDurationAndLoop) {
    engine::RefPtr<SoundAction> original(SoundAction::create("btn.mp3", 0.5f, 0));
    engine::RefPtr<SoundAction> copy(original->clone());
    EXPECT_EQ(copy->getFileName(), "btn.mp3");
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_EQ(copy->getIDD(), 0);
}

struct ShakeCase {
    float strengthX, strengthY;
};

// Becomes part of the test name, where googletest wants unique names of letters, digits and
// underscores. {10, 2} gives X10Y2; fractions are cut off, so strengths 2 and 2.5 would collide,
// and a negative one would bring in a minus sign.
std::string shakeName(const ShakeCase& c) {
    return "X" + std::to_string(int(c.strengthX)) + "Y" + std::to_string(int(c.strengthY));
}

// Found by googletest through argument lookup, so a failure shows X10Y2 instead of raw bytes.
void PrintTo(const ShakeCase& c, std::ostream* out) { *out << shakeName(c); }

class Shake : public Toolkit, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shake, JittersWithinItsStrengthAndRestsWhereItWas) {
    // A fixed seed repeats the same std::rand sequence on each run, which matters for the lower
    // bounds checked below.
    std::srand(7);
    auto* node = engine::Node::create();
    node->setPosition(200, 300);
    layer->addChild(node);
    const ShakeCase& c = GetParam();
    // Equal strengths take the overload with a single strength, so {0, 0} and {10, 10} cover that
    // one, {10, 2} and {0, 5} the other.
    FShake* shake = c.strengthX == c.strengthY ? FShake::actionWithDuration(1.0f, c.strengthX)
                                               : FShake::actionWithDuration(1.0f, c.strengthX, c.strengthY);
    node->runAction(shake);
    float maxX = 0, maxY = 0;
    // The steps must outlast the one second shake, because the node is expected back at rest right
    // after the loop.
    for (int frame = 0; frame < 70; ++frame) {
        harness.step();
        maxX = std::max(maxX, std::fabs(node->getPositionX() - 200));
        maxY = std::max(maxY, std::fabs(node->getPositionY() - 300));
    }
    EXPECT_LE(maxX, c.strengthX);
    EXPECT_LE(maxY, c.strengthY);
    // A strength of 10 must push the node more than 5 at least once. Zero is left out since 0 > 0
    // fails; there the upper bound already demands no movement at all.
    if (c.strengthX > 0) {
        EXPECT_GT(maxX, c.strengthX * 0.5f);
    }
    if (c.strengthY > 0) {
        EXPECT_GT(maxY, c.strengthY * 0.5f);
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 200);
    EXPECT_FLOAT_EQ(node->getPositionY(), 300);
}

INSTANTIATE_TEST_SUITE_P(Strengths, Shake,
                         ::testing::Values(ShakeCase{0, 0}, ShakeCase{10, 10}, ShakeCase{10, 2}, ShakeCase{0, 5}),
                         [](const auto& info) { return shakeName(info.param); });

TEST_F(Toolkit, ShakeKeepsMovesMadeByOthers) {
    auto* node = engine::Node::create();
    node->setPosition(100, 100);
    layer->addChild(node);
    node->runAction(FShake::actionWithDuration(0.5f, 10));
    harness.step(5);
    // Moves relative to the jittered position in mid-shake. The end must be 100 + 50 = 150, so the
    // shake may take back only its own offset; returning to a remembered start would give 100.
    node->setPosition(node->getPosition() + Vec2(50, 0));
    harness.advance(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100);
}

TEST(RangeRand, StaysInItsHalfOpenRange) {
    std::srand(1);
    for (int i = 0; i < 1000; ++i) {
        // The lower end may come up, the upper end may not.
        float r = fgRangeRand(-10, 10);
        EXPECT_GE(r, -10);
        EXPECT_LT(r, 10);
    }
}

TEST_F(Toolkit, PulseEndsAtScaleOneWhateverTheStart) {
    auto* node = engine::Node::create();
    node->setScale(0.8f);
    layer->addChild(node);
    ScaleInOutEffectOnce(node);
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        harness.step();
        largest = std::max(largest, node->getScale());
    }
    // From 0.8 the scale climbs to a peak of 1.1 and settles at 1. The peak is only sampled once
    // per step, hence the looser tolerance.
    EXPECT_NEAR(largest, 1.1f, 1e-3);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Toolkit, CreateSpriteAddsPlacesAndTagsInOneCall) {
    // The tag comes before the z order in the arguments: 77 is the tag, 3 the order.
    engine::Sprite* sprite = createSprite(layer, "btn_play.png", Vec2(40, 50), 77, 3);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(layer->getChildByTag(77), sprite);
    EXPECT_EQ(sprite->getLocalZOrder(), 3);
    EXPECT_EQ(sprite->getPosition(), Vec2(40, 50));
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST_F(Toolkit, FiniteParticlesRemoveThemselvesWhileEndlessOnesStay) {
    engine::ParticleSystem* sparkles = AddParticle(layer, "Sparkling.plist", Vec2(100, 100), false, true, 99);
    engine::ParticleSystem* wind = AddParticle(layer, "WindBg.plist", Vec2(500, 300), false, false, 0);
    EXPECT_EQ(sparkles->getLocalZOrder(), 99);
    EXPECT_EQ(sparkles->getPosition(), Vec2(100, 100));
    // Counted with both systems in place, so exactly one must be gone after 10 s. As wind still
    // has its parent, that one is sparkles, whose pointer is not used again once it may have been
    // freed.
    size_t children = layer->getChildrenCount();
    harness.advance(10);
    EXPECT_EQ(layer->getChildrenCount(), children - 1);
    EXPECT_EQ(wind->getParent(), layer);
}

}  // namespace
