// The park map's pan and zoom layer, driven by real touches and wheel turns through the dispatcher
// and stepped with the fixed frame time: bounds, scale limits, pinch, wheel, fling and glide, and
// the touch guard.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameConstants.h"
#include "engine/app/TouchInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "park/PanZoomLayer.h"
#include "support/Harness.h"

using engine::Vec2;
using testing_support::Harness;

namespace {

// The window is 1024 × 768 (the layer's content size); the map is twice as large each way.
constexpr float kWindowW = 1024, kWindowH = 768;
constexpr float kMapW = 2048, kMapH = 1536;
// Speed kept per glide frame at 60 frames per second: f × (1 − 0.025 f) with f = 0.99.
constexpr double kGlideDecay = 0.99 * (1 - 0.025 * 0.99);

class PanZoom : public ::testing::Test {
protected:
    Harness harness{engine::Size(kWindowW, kWindowH)};
    engine::Layer* screen = nullptr;
    PanZoomLayer* layer = nullptr;

    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        layer = PanZoomLayer::create();
        screen->addChild(layer);
        harness.run(scene);
    }

    // The play area's set-up: bounds centred on the map, scales 1 to 3.
    void configureLikeThePark() {
        layer->SetPanBoundsRect(engine::Rect(-kMapW / 2, -kMapH / 2, kMapW, kMapH));
        layer->SetMaxScale(3.0f);
        layer->SetMinScale(1.0f);
        layer->setScale(1.0f);
        layer->setPosition(Vec2(0, 0));
    }

    void pinchMove(const Vec2& first, const Vec2& second) {
        harness.input().move({{0, first}, {1, second}});
        harness.step();
    }

    // Moves one finger by each delta in turn (one event and one frame each), then lifts it.
    void fling(Vec2 at, std::initializer_list<Vec2> deltas) {
        harness.touchDown(at);
        harness.step();
        for (const Vec2& delta : deltas) {
            at += delta;
            harness.touchMove(at);
            harness.step();
        }
        harness.touchUp(at);
    }

    // Runs one frame of `dt` and returns how far the layer moved in it.
    Vec2 frameMove(float dt = Harness::kFrame) {
        Vec2 before = layer->getPosition();
        engine::Director::getInstance()->mainLoop(dt);
        return layer->getPosition() - before;
    }
};

void expectPoint(const Vec2& actual, const Vec2& expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

TEST_F(PanZoom, StartsInvisibleAnchoredAtItsCornerWithDefaultLimits) {
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getContentSize(), engine::Size(kWindowW, kWindowH));
    EXPECT_EQ(layer->GetMinScale(), 1.0f);
    EXPECT_EQ(layer->GetMaxScale(), 3.0f);
    // Bounds twice the window each way cannot be covered below scale 2.
    layer->SetPanBoundsRect(engine::Rect(-kMapW / 2, -kMapH / 2, kMapW, kMapH));
    EXPECT_EQ(layer->GetMinScale(), 2.0f);
}

TEST_F(PanZoom, PositionAndScaleStayWithinTheBounds) {
    struct Case {
        const char* name;
        engine::Rect bounds;
        float scale;
        Vec2 requested, expected;
    } cases[] = {
        {"no bounds", {}, 1, {5000, -7000}, {5000, -7000}},
        {"right and top edge at scale 1", {-kMapW / 2, -kMapH / 2, kMapW, kMapH}, 1, {300, 200}, {0, 0}},
        {"left and bottom edge at scale 1",
         {-kMapW / 2, -kMapH / 2, kMapW, kMapH},
         1,
         {-5000, -5000},
         {kWindowW - kMapW, kWindowH - kMapH}},
        {"inside at scale 1", {-kMapW / 2, -kMapH / 2, kMapW, kMapH}, 1, {-500, -300}, {-500, -300}},
        {"left and bottom edge at scale 2",
         {-kMapW / 2, -kMapH / 2, kMapW, kMapH},
         2,
         {-10000, -10000},
         {kWindowW - 2 * kMapW, kWindowH - 2 * kMapH}},
        {"bounds origin does not count", {300, 400, kMapW, kMapH}, 1, {-5000, 50}, {kWindowW - kMapW, 0}},
        // Both checks of an axis fire: the later one wins (right over left, bottom over top).
        {"too small bounds", {0, 0, 512, 384}, 1, {200, 100}, {0, 384}},
    };
    for (const Case& c : cases) {
        layer->SetPanBoundsRect(c.bounds);
        layer->SetMinScale(1);
        layer->setScale(c.scale);
        layer->setPosition(c.requested);
        expectPoint(layer->getPosition(), c.expected, c.name);
    }
}

TEST_F(PanZoom, SetScaleClampsToTheLimitsAndReclampsThePosition) {
    configureLikeThePark();
    layer->setScale(3);
    layer->setPosition(Vec2(-5000, -3000));
    layer->setScale(0);
    EXPECT_EQ(layer->getScale(), 1.0f);
    expectPoint(layer->getPosition(), {kWindowW - kMapW, kWindowH - kMapH}, "after setScale(0)");
    layer->setScale(10);
    EXPECT_EQ(layer->getScale(), 3.0f);
    expectPoint(layer->getPosition(), {kWindowW - kMapW, kWindowH - kMapH}, "after setScale(10)");
    layer->setScaleForLayer(2.5f);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getScaleY(), 1.0f);
}

TEST_F(PanZoom, DragsStopAtTheMapEdges) {
    configureLikeThePark();
    struct Case {
        const char* name;
        Vec2 from, to, expected;
    } cases[] = {
        {"right from the corner", {500, 400}, {900, 400}, {0, 0}},
        {"far left", {900, 400}, {10, 400}, {kWindowW - kMapW, 0}},
        {"far down", {500, 700}, {500, 10}, {kWindowW - kMapW, kWindowH - kMapH}},
        // No finger gets there, but the layer stays on the map all the same, and does not glide.
        {"beyond any window", {500, 400}, {3e38f, -3e38f}, {0, kWindowH - kMapH}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) harness.drag(c.from, c.to, 0.1f);
        harness.advance(3);
        expectPoint(layer->getPosition(), c.expected, c.name);
    }
}

// A fling that the edge interrupts: the glide carries the layer to the edge, never past it, and
// it rests there.
TEST_F(PanZoom, AGlideRunsUpToTheEdgeAndStopsThere) {
    configureLikeThePark();
    struct Case {
        const char* name;
        Vec2 start, flick, edge;
    } cases[] = {
        {"to the right edge", {-120, -300}, {40, 0}, {0, -300}},
        {"to the bottom edge", {-500, kWindowH - kMapH + 120}, {0, -40}, {-500, kWindowH - kMapH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setPosition(c.start);
        fling({500, 400}, {c.flick});
        ASSERT_NE(layer->getPosition(), c.edge) << "the flick alone reaches the edge";
        for (int frame = 0; frame < 180; ++frame) {
            harness.step();
            const Vec2 at = layer->getPosition();
            ASSERT_TRUE(at.x <= 0 && at.x >= kWindowW - kMapW && at.y <= 0 && at.y >= kWindowH - kMapH)
                << "past the edge at frame " << frame << ": " << at.x << ", " << at.y;
        }
        expectPoint(layer->getPosition(), c.edge, "at rest");
    }
}

TEST_F(PanZoom, PinchZoomsOnlyStrictlyInsideTheScaleRange) {
    configureLikeThePark();
    struct Case {
        const char* name;
        float startScale;
        Vec2 start, downA, downB, moveA, moveB;
        float expectedScale;
        Vec2 expected;
    } cases[] = {
        {"below the minimum", 1.0f, {0, 0}, {400, 384}, {600, 384}, {450, 384}, {550, 384}, 1.0f, {0, 0}},
        {"past the maximum", 2.9f, {-600, -400}, {400, 384}, {600, 384}, {390, 384}, {610, 384}, 2.9f, {-600, -400}},
        // The limits themselves are out of range too: 2 × 100 / 200 is the minimum, 1.5 × 400 / 200
        // the maximum.
        {"onto the minimum", 2.0f, {-600, -400}, {400, 384}, {600, 384}, {450, 384}, {550, 384}, 2.0f, {-600, -400}},
        {"onto the maximum", 1.5f, {-600, -400}, {400, 384}, {600, 384}, {300, 384}, {700, 384}, 1.5f, {-600, -400}},
        // Zoom about the midpoint (512, 384): p = (512, 384) / 1.5 in the layer, moved by −p × 0.5.
        {"inside the range",
         1.0f,
         {0, 0},
         {412, 384},
         {612, 384},
         {362, 384},
         {662, 384},
         1.5f,
         {-512.0f / 3, -128.0f}},
        // Same spread: no zoom, both fingers pan the layer.
        {"two-finger pan", 1.5f, {-500, -300}, {400, 400}, {600, 400}, {430, 380}, {630, 380}, 1.5f, {-470, -320}},
        // Coinciding previous points: no ratio, only the midpoint pan.
        {"from one point", 1.5f, {-500, -300}, {500, 400}, {500, 400}, {450, 400}, {570, 400}, 1.5f, {-490, -300}},
    };
    for (const Case& c : cases) {
        layer->setScale(c.startScale);
        layer->setPosition(c.start);
        harness.touchDown(c.downA, 0);
        harness.touchDown(c.downB, 1);
        pinchMove(c.moveA, c.moveB);
        EXPECT_FLOAT_EQ(layer->getScale(), c.expectedScale) << c.name;
        expectPoint(layer->getPosition(), c.expected, c.name);
        harness.touchUp(c.moveA, 0);
        harness.touchUp(c.moveB, 1);
        harness.step();
    }
}

// The wheel zooms by 1.1 a click about the cursor; unlike a pinch step, a turn past a limit stops
// at the limit.
TEST_F(PanZoom, TheWheelZoomsAboutTheCursorUpToTheLimits) {
    configureLikeThePark();
    struct Case {
        const char* name;
        float startScale;
        Vec2 start, cursor;
        float clicks, expectedScale;
    } cases[] = {
        {"one click in", 1.0f, {0, 0}, {300, 200}, 1, 1.1f},
        {"two clicks out", 2.0f, {-900, -700}, {700, 500}, -2, 2.0f / 1.21f},
        {"half a click in", 1.5f, {-600, -400}, {512, 384}, 0.5f, 1.5f * std::sqrt(1.1f)},
        {"in past the maximum", 2.9f, {-1500, -1000}, {400, 300}, 3, 3.0f},
        {"out past the minimum", 1.2f, {-100, -100}, {400, 300}, -5, 1.0f},
        {"in beyond any float", 1.5f, {-600, -400}, {512, 384}, 1e30f, 3.0f},
        {"out beyond any float", 2.0f, {-900, -700}, {700, 500}, -1e30f, 1.0f},
    };
    for (const Case& c : cases) {
        layer->setScale(c.startScale);
        layer->setPosition(c.start);
        const Vec2 mapPoint = layer->convertToNodeSpace(c.cursor);
        harness.input().wheel(c.cursor, c.clicks);
        EXPECT_NEAR(layer->getScale(), c.expectedScale, 1e-4f) << c.name;
        expectPoint(layer->convertToWorldSpace(mapPoint), c.cursor, c.name, 1e-2f);
        harness.step();
    }
    // A turn that is no number (the input drops it on its way) changes nothing at the layer either.
    layer->setScale(1.5f);
    layer->setPosition(Vec2(-600, -400));
    EXPECT_TRUE(layer->onWheel({400, 300}, std::nanf("")));
    EXPECT_EQ(layer->getScale(), 1.5f);
    expectPoint(layer->getPosition(), {-600, -400}, "not a number");
    // At the minimum, zooming out changes nothing.
    layer->setScale(1.0f);
    layer->setPosition(Vec2(-300, -200));
    harness.input().wheel({400, 300}, -1);
    EXPECT_EQ(layer->getScale(), 1.0f);
    expectPoint(layer->getPosition(), {-300, -200}, "at the minimum");
}

TEST_F(PanZoom, TheWheelZoomsWithinTheBounds) {
    configureLikeThePark();
    // Out about the window's middle while the window shows the map's far corner: the map is
    // pushed back to cover the window.
    layer->setScale(2.0f);
    layer->setPosition(Vec2(kWindowW - 2 * kMapW, kWindowH - 2 * kMapH));
    harness.input().wheel({kWindowW / 2, kWindowH / 2}, -3);
    const float s = layer->getScale();
    EXPECT_NEAR(s, 2.0f / 1.331f, 1e-4f);
    expectPoint(layer->getPosition(), {kWindowW - s * kMapW, kWindowH - s * kMapH}, "pushed to the edge");
}

TEST_F(PanZoom, LiftingOneFingerOfAPinchEndsAllTracking) {
    configureLikeThePark();
    layer->setScale(1.5f);
    layer->setPosition(Vec2(-500, -300));
    harness.touchDown({400, 400}, 0);
    harness.touchDown({600, 400}, 1);
    harness.touchUp({600, 400}, 1);
    harness.touchMove({300, 300}, 0);
    harness.step(10);
    expectPoint(layer->getPosition(), {-500, -300}, "remaining finger");
}

TEST_F(PanZoom, GlideDecaysEveryFrameAndStopsUnderTheThreshold) {
    configureLikeThePark();
    layer->setPosition(Vec2(-500, -300));
    fling({600, 400}, {{-40, 0}});
    // One move of 40 points: speed 4 × 40/1024, then one resting frame (× dt × 40 × 0.95), then
    // the glide's first decay; each frame moves direction × width × 2.5 × speed.
    double speed = 4.0 * 40 / kWindowW * (Harness::kFrame * 40.0f * 0.95f);
    Vec2 first = frameMove();
    EXPECT_NEAR(first.x, -40 * 2.5 * speed * kGlideDecay, 1e-3);
    EXPECT_EQ(first.y, 0);
    Vec2 previous = first;
    for (int frame = 0; frame < 5; ++frame) {
        Vec2 now = frameMove();
        EXPECT_NEAR(now.x / previous.x, kGlideDecay, 1e-4) << "frame " << frame;
        previous = now;
    }
    // The glide runs while the speed before a frame is at least 0.004.
    int expectedFrames = 1 + int(std::floor(std::log(0.004 / speed) / std::log(kGlideDecay)));
    int moving = 6;
    while (frameMove().x != 0 && moving < 1000) ++moving;
    EXPECT_EQ(moving, expectedFrames);
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(frameMove().x, 0);
}

TEST_F(PanZoom, FramesLongerThanOneFiftyFifthNeitherMoveNorSlow) {
    configureLikeThePark();
    struct Case {
        const char* name;
        float dt;
        bool glides;
    } cases[] = {
        {"1/60 s", 1.0f / 60, true},
        {"1/55 s", 1.0f / 55, true},
        {"long frame", 0.0182f, false},
        {"stall", 0.5f, false},
    };
    for (const Case& c : cases) {
        layer->setPosition(Vec2(-500, -300));
        fling({600, 400}, {{-40, 0}});
        Vec2 before = frameMove();
        Vec2 during = frameMove(c.dt);
        Vec2 after = frameMove();
        if (c.glides) {
            EXPECT_NEAR(during.x / before.x, kGlideDecay, 1e-4) << c.name;
            EXPECT_NEAR(after.x / during.x, kGlideDecay, 1e-4) << c.name;
        } else {
            EXPECT_EQ(during.x, 0) << c.name;
            EXPECT_NEAR(after.x / before.x, kGlideDecay, 1e-4) << c.name;
        }
        harness.advance(3);
    }
}

TEST_F(PanZoom, TurnsOfMoreThanThirtyDegreesAddUpInTheFlingDirection) {
    configureLikeThePark();
    struct Case {
        const char* name;
        Vec2 turn;
        float glideSlope;  // dy / dx of the glide
    } cases[] = {
        {"straight on", {20, 0}, 0.0f},
        {"20 degrees: the latest move alone", {20, 7.2794f}, 7.2794f / 20},
        {"29 degrees: the latest move alone", {20, 11.0862f}, 11.0862f / 20},
        {"31 degrees: both moves", {20, 12.0172f}, 12.0172f / 40},
        {"45 degrees: both moves", {20, 20}, 20.0f / 40},
    };
    for (const Case& c : cases) {
        layer->setPosition(Vec2(-1000, -700));
        fling({300, 300}, {{20, 0}, c.turn});
        Vec2 glide = frameMove();
        ASSERT_GT(glide.x, 0) << c.name;
        EXPECT_NEAR(glide.y / glide.x, c.glideSlope, 1e-3) << c.name;
        harness.advance(3);
    }
}

TEST_F(PanZoom, PopupsAndHoldingStopAllTouchHandling) {
    configureLikeThePark();
    struct Case {
        const char* name;
        engine::Node* popupParent;  // nullptr: hold the layer instead
    } cases[] = {{"popup on the layer", layer}, {"popup beside the layer", screen}, {"holding", nullptr}};
    for (const Case& c : cases) {
        layer->setPosition(Vec2(-500, -300));
        engine::Node* popup = engine::Node::create();
        if (c.popupParent)
            c.popupParent->addChild(popup, 10, kParkPopupTag);
        else
            layer->Holding();
        harness.touchDown({500, 400});
        harness.touchMove({400, 350});
        harness.input().wheel({500, 400}, 2);
        harness.step();
        EXPECT_EQ(layer->getScale(), 1.0f) << c.name;
        // The touch that began under the popup was never tracked.
        if (c.popupParent)
            popup->removeFromParent();
        else
            layer->UnHolding();
        harness.touchMove({300, 300});
        harness.touchUp({300, 300});
        harness.step(5);
        expectPoint(layer->getPosition(), {-500, -300}, c.name);
    }
    harness.drag({500, 400}, {400, 400}, 0.05f);
    EXPECT_LT(layer->getPosition().x, -500) << "touches work again";
}

TEST_F(PanZoom, LeavingTheSceneStopsTheGlideAndForgetsTheTouches) {
    configureLikeThePark();
    layer->setPosition(Vec2(-500, -300));
    engine::RefPtr<PanZoomLayer> keep(layer);
    fling({600, 400}, {{-40, 0}});
    Vec2 released = layer->getPosition();
    layer->removeFromParent();
    harness.step(5);
    expectPoint(layer->getPosition(), released, "no glide out of the scene");

    screen->addChild(layer);
    harness.touchDown({600, 400});
    harness.step();
    layer->removeFromParent();
    screen->addChild(layer);
    harness.touchMove({550, 400});
    harness.step();
    expectPoint(layer->getPosition(), released, "the finger down before leaving is forgotten");
    harness.touchUp({550, 400});

    // One listener after entering again: a 50-point move moves the layer 50 points, not twice.
    harness.touchDown({600, 400});
    harness.touchMove({550, 400});
    harness.step();
    expectPoint(layer->getPosition(), released - Vec2(50, 0), "a new drag");
    harness.touchUp({550, 400});
}
