// The pixel-accurate hit test of park items and scenery, on the offscreen GL context: the
// rectangle test, the pixel read through the shared 1 × 1 target, and the node left untouched.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/HitDetectHelper.h"
#include "support/Harness.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::Harness;

namespace {

// A 32 × 8 picture of four 8-point bands, left to right: transparent, opaque red, black of
// alpha 1 out of 255, transparent.
constexpr float kBandCentreY = 4;
// Centres of the bands along x, 8 · i + 4 for band i, as far as possible from the neighbours, so
// that rounding or filtering at a border cannot change the result.
constexpr float kTransparent = 4, kOpaque = 12, kFaint = 20, kTransparentRight = 28;

// Rows are written pixel by pixel, and x / 8 picks the band: x = 12 gives band 1, the red one. All
// rows are equal, so the picture reads the same whichever way up it is.
engine::Texture2D* bandTexture() {
    const Color4B bands[4] = {{0, 0, 0, 0}, {220, 30, 30, 255}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color4B& c = bands[x / 8];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return engine::Texture2D::createWithRGBA(rgba.data(), 32, 8, "bands");
}

engine::Texture2D* solidTexture(const Color4B& c, int side) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return engine::Texture2D::createWithRGBA(rgba.data(), side, side, "solid");
}

engine::Touch* touchAt(const Vec2& window) { return engine::Touch::create(0, window); }

// Fixture with the band picture on a running scene. The harness is declared first because members
// are initialised in that order, and the scene needs the engine to be up.
class HitTest : public ::testing::Test {
protected:
    Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* bands = nullptr;

    void SetUp() override {
        bands = engine::Sprite::createWithTexture(bandTexture());
        // With the anchor at the bottom left, the local point (12, 4) lies at window point (112,
        // 104), as long as the sprite is neither turned nor scaled.
        bands->setAnchorPoint(Vec2(0, 0));
        bands->setPosition(Vec2(100, 100));
        scene->addChild(bands);
        harness.run(scene);
    }

    // The window point above the sprite's local point.
    engine::Touch* touchOn(engine::Node* node, const Vec2& local) { return touchAt(node->convertToWorldSpace(local)); }
};

}  // namespace

TEST_F(HitTest, AnyNonZeroChannelUnderTheTouchIsAHit) {
    // The faint band has zero colour and alpha 1, so a threshold above zero or a look at colour
    // alone would miss it. The last row comes right after a hit and fails if the shared pixel is
    // not cleared between tests.
    struct Case {
        const char* name;
        float x;
        bool hit;
    } cases[] = {
        {"opaque", kOpaque, true},
        {"transparent", kTransparent, false},
        {"alpha 1", kFaint, true},
        {"transparent after a hit", kTransparentRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitDetectHelper::hitTest(bands, touchOn(bands, {c.x, kBandCentreY}), 0, 0), c.hit) << c.name;
}

TEST_F(HitTest, TheRectangleTestCountsEdgesAndGrowsOnlyRightAndUp) {
    // Points are local to the 32 × 8 picture, and an edge itself counts as inside. Extra width 5
    // moves the right edge to 37, so x = 34 is in, and extra height 5 moves the top to 13, so y =
    // 12 is in. The left and bottom edges stay at 0, which keeps −0.5 out.
    struct Case {
        const char* name;
        Vec2 local;
        float extraWidth, extraHeight;
        bool inside;
    } cases[] = {
        {"bottom left corner", {0, 0}, 0, 0, true},
        {"right edge", {32, 4}, 0, 0, true},
        {"top edge", {4, 8}, 0, 0, true},
        {"past the right edge", {32.5f, 4}, 0, 0, false},
        {"right of it, enlarged", {34, 4}, 5, 0, true},
        {"above it, enlarged", {4, 12}, 0, 5, true},
        {"left of it, enlarged", {-0.5f, 4}, 5, 5, false},
        {"below it, enlarged", {4, -0.5f}, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitDetectHelper::hitTestJustBounds(bands, touchOn(bands, c.local), c.extraWidth, c.extraHeight),
                  c.inside)
            << c.name;
}

TEST_F(HitTest, AnEnlargedRectangleIsTheWholeAnswer) {
    // Any extra size switches the pixel test off: the transparent band is a hit with an extra
    // width of only 1. The point at 34 lies within 32 + 4 = 36, while −2 is still left of the
    // picture.
    EXPECT_TRUE(HitDetectHelper::hitTest(bands, touchOn(bands, {kTransparent, kBandCentreY}), 1, 0));
    EXPECT_TRUE(HitDetectHelper::hitTest(bands, touchOn(bands, {34, kBandCentreY}), 4, 0));
    EXPECT_FALSE(HitDetectHelper::hitTest(bands, touchOn(bands, {-2, kBandCentreY}), 4, 4));
}

TEST_F(HitTest, OutsideTheRectangleNothingIsDrawn) {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Set to zero here so that only draws made by the hit tests are counted. At x = 40 the
    // rectangle already says no, and the costly draw and pixel read must not happen.
    renderer->resetStatistics();
    EXPECT_FALSE(HitDetectHelper::hitTest(bands, touchOn(bands, {40, kBandCentreY}), 0, 0));
    EXPECT_EQ(renderer->getDrawCallsTotal(), 0u);
    EXPECT_TRUE(HitDetectHelper::hitTest(bands, touchOn(bands, {kOpaque, kBandCentreY}), 0, 0));
    EXPECT_GT(renderer->getDrawCallsTotal(), 0u);
}

TEST_F(HitTest, ATurnedScaledSkewedNodeIsTestedOnItsOwnPicture) {
    bands->setAnchorPoint(Vec2(0.5f, 0.5f));
    bands->setPosition(Vec2(500, 400));
    bands->setRotation(30);
    bands->setScale(2.5f, 4.0f);
    bands->setSkewX(12);
    bands->setSkewY(-7);
    // The same four points as on the upright picture. The conversion to window points takes turn,
    // scale and skew into account, so each touch still lies on its band and the answers must not
    // change.
    for (float x : {kTransparent, kOpaque, kFaint, kTransparentRight}) {
        bool drawn = x == kOpaque || x == kFaint;
        EXPECT_EQ(HitDetectHelper::hitTest(bands, touchOn(bands, {x, kBandCentreY}), 0, 0), drawn) << "band at " << x;
    }
}

// A 40 × 40 opaque square about its centre at (500, 400), turned or stretched: a touch counts
// where the picture is drawn, not where the square's box or its unstretched outline is.
TEST_F(HitTest, ATurnedOrStretchedSpriteIsHitWhereItsPictureIsDrawnNotWhereItsBoxIs) {
    struct Case {
        const char* name;
        float rotation, scaleX, scaleY;
        Vec2 offset;  // from the centre, in window points
        bool hit;
    } cases[] = {
        // Turned 45 degrees the square is a diamond reaching 28.3 points from its centre on the
        // axes, in a box of 56.6 points.
        {"turned: a corner of its box, off the picture", 45, 1, 1, {24, 24}, false},
        {"turned: a tip of the picture, outside the unturned square", 45, 1, 1, {26, 0}, true},
        // Stretched three times across and halved upwards: 120 × 20 points.
        {"stretched: inside the unstretched square, off the picture", 0, 3, 0.5f, {0, 15}, false},
        {"stretched: on the picture, outside the unstretched square", 0, 3, 0.5f, {50, 0}, true},
    };
    engine::Sprite* square = engine::Sprite::createWithTexture(solidTexture(Color4B(200, 40, 40, 255), 40));
    square->setPosition(Vec2(500, 400));
    scene->addChild(square);
    const Vec2 centre(500, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        square->setRotation(c.rotation);
        square->setScale(c.scaleX, c.scaleY);
        // Guards the case itself: the point has to be inside the box, or a test of the box alone
        // would pass too. For (24, 24) the diamond ends where |x| + |y| reaches 28.3, and 48 is
        // beyond it, yet both values are below the box's half side of 28.3. For (26, 0) it is the
        // other way round: on the diamond, but past the 20 points of the upright square.
        if (c.rotation != 0) {
            ASSERT_TRUE(square->getBoundingBox().containsPoint(centre + c.offset)) << "the point is in the box";
        }
        EXPECT_EQ(HitDetectHelper::hitTest(square, touchAt(centre + c.offset), 0, 0), c.hit);
        // Enlarged, the rectangle alone answers: the square's own, turned and stretched with it.
        EXPECT_EQ(HitDetectHelper::hitTest(square, touchAt(centre + c.offset), 0.5f, 0), c.hit);
    }
}

TEST_F(HitTest, TheNodeIsLeftExactlyAsItWas) {
    // No value is a default, so a property that is reset and not restored shows up. Rotation and
    // skew are set separately for each axis, because putting back only a combined value would lose
    // one of them.
    bands->setPosition(Vec2(123.25f, 456.5f));
    bands->setAnchorPoint(Vec2(0.3f, 0.7f));
    bands->setRotationSkewX(12.5f);
    bands->setRotationSkewY(17.25f);
    bands->setSkewX(5.5f);
    bands->setSkewY(-3.25f);
    bands->setScale(1.75f, 0.5f);
    // Called directly, so that the pixel path surely runs; its answer does not matter here.
    HitDetectHelper::hitTestJustPixels(bands, touchOn(bands, {kOpaque, kBandCentreY}));
    // Compared exactly: the old values have to be put back as they were, since undoing a transform
    // by calculation would leave rounding errors.
    EXPECT_EQ(bands->getPosition(), Vec2(123.25f, 456.5f));
    EXPECT_EQ(bands->getAnchorPoint(), Vec2(0.3f, 0.7f));
    EXPECT_EQ(bands->getRotationSkewX(), 12.5f);
    EXPECT_EQ(bands->getRotationSkewY(), 17.25f);
    EXPECT_EQ(bands->getSkewX(), 5.5f);
    EXPECT_EQ(bands->getSkewY(), -3.25f);
    EXPECT_EQ(bands->getScaleX(), 1.75f);
    EXPECT_EQ(bands->getScaleY(), 0.5f);
}

TEST_F(HitTest, AnOpaqueChildCountsAndAnInvisibleNodeNeverHits) {
    // The 4 × 4 child is centred at (28, 4) and covers x from 26 to 30, all within the right
    // transparent band. A hit there can come only from the child.
    engine::Sprite* child = engine::Sprite::createWithTexture(solidTexture(Color4B(10, 200, 10, 255), 4));
    child->setPosition(Vec2(kTransparentRight, kBandCentreY));
    bands->addChild(child);
    EXPECT_TRUE(HitDetectHelper::hitTest(bands, touchOn(bands, {kTransparentRight, kBandCentreY}), 0, 0));
    EXPECT_FALSE(HitDetectHelper::hitTest(bands, touchOn(bands, {kTransparent, kBandCentreY}), 0, 0));

    bands->setVisible(false);
    EXPECT_FALSE(HitDetectHelper::hitTest(bands, touchOn(bands, {kOpaque, kBandCentreY}), 0, 0));
    // Asked without the rectangle test in front, the pixel test has to respect visibility by
    // itself, and for the child of a hidden parent as well.
    EXPECT_FALSE(HitDetectHelper::hitTestJustPixels(bands, touchOn(bands, {kTransparentRight, kBandCentreY})));
}

TEST_F(HitTest, TheSharedTargetAndReaderAreMadeOnce) {
    // The first hit test creates both shared objects, so they are looked at only after it.
    HitDetectHelper::hitTest(bands, touchOn(bands, {kOpaque, kBandCentreY}), 0, 0);
    engine::RenderTexture* target = HitDetectHelper::_sharedRenderTexture;
    HitDetectHelper::HitDetectHelperNode* reader = HitDetectHelper::_helperNode;
    ASSERT_NE(target, nullptr);
    ASSERT_NE(reader, nullptr);
    // One pixel is all a touch needs, and the reader therefore takes point (0, 0), the only one
    // the target has.
    EXPECT_EQ(target->getPixelsWide(), 1);
    EXPECT_EQ(target->getPixelsHigh(), 1);
    EXPECT_EQ(reader->getPixelPoint(), Vec2(0, 0));

    // A test of a hidden node must neither replace the shared objects nor drop them.
    bands->setVisible(false);
    HitDetectHelper::hitTest(bands, touchOn(bands, {kOpaque, kBandCentreY}), 0, 0);
    EXPECT_EQ(HitDetectHelper::_sharedRenderTexture, target);
    EXPECT_EQ(HitDetectHelper::_helperNode, reader);
    EXPECT_TRUE(reader->getPixelRead());
}

TEST(HitTestRun, TheSharedObjectsGoWithTheEngineThatMadeThem) {
    for (int run = 0; run < 2; ++run) {
        // The harness lives for one round, so the second run starts a new engine. Objects kept
        // from the first would belong to a GL context that is gone.
        Harness harness;
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* sprite = engine::Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 16));
        sprite->setPosition(Vec2(300, 300));
        scene->addChild(sprite);
        harness.run(scene);
        EXPECT_TRUE(HitDetectHelper::hitTest(sprite, touchAt(Vec2(300, 300)), 0, 0)) << "run " << run;
    }
    // Checked after the last harness has been destroyed: null pointers make the next hit test
    // create fresh objects.
    EXPECT_EQ(HitDetectHelper::_sharedRenderTexture, nullptr);
    EXPECT_EQ(HitDetectHelper::_helperNode, nullptr);
}

TEST(HitDetectHelperNode, ReadingTooEarlyOrOutOfRangeIsLoggedAndSurvived) {
    Harness harness;
    struct Case {
        // A pixel has four channels, so 4 is the first index out of range, while 0 is valid but
        // comes before any read. Both return 0 and differ only in the message.
        unsigned index;
        const char* message;
    } cases[] = {{0, "Pixel not read yet."}, {4, "Out of bounds."}};
    HitDetectHelper::HitDetectHelperNode* node = HitDetectHelper::HitDetectHelperNode::create(Vec2(0, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->getPixelRead());
    for (const Case& c : cases) {
        // Emptied for each case, so that a message from the previous one cannot satisfy the check.
        harness.logs().clear();
        EXPECT_EQ(node->getPixelValue(c.index), 0);
        EXPECT_TRUE(harness.logs().contains(c.message)) << c.message;
    }
}
