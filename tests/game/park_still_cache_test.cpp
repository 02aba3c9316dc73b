// The park drawn from the still cache is the park drawn in full, pixel for pixel: the default park,
// during and after a re-skin, during a hue drag, zoomed in; and a child watching the clouds gets
// its frames from the cache, not from full redraws. The map moves as one cached picture: dragged,
// the cache is copied moved (within a level or two of the full drawing until the map rests),
// zoomed it is drawn scaled, and once the map rests it is drawn afresh to the very pixels of the
// full drawing; a zoom out fills its edges from an overview of the whole map; the open picker is
// held over a resting map and let go while it moves; a re-skin and a tint under a moving map are
// drawn at once.
// ctest-labels: threads

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/StillCache.h"
#include "engine/render/Texture2D.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"
#include "support/StillFrames.h"

using namespace park_touching;
using testing_support::drawFrameBothWays;
using testing_support::expectSamePicture;
using testing_support::FrameBothWays;

namespace {

constexpr int kSettleFrames = int(engine::StillCache::kSettleFrames);
// How far a pixel of a cache copied moved may be from the same pixel drawn in full.
constexpr int kMovedCopyLevels = 2;

class ParkStillCache : public ParkTest {
protected:
    void SetUp() override {
        ParkTest::SetUp();
        harness.drawOneFrameIn(1);  // what is drawn is what these tests are about
    }
    const engine::StillCache& cache() const { return engine::Director::getInstance()->getRenderer()->getStillCache(); }
    void expectFromCacheAndSame(const std::string& name, int tolerance = 0) {
        FrameBothWays frame = drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache) << name;
        expectSamePicture(harness, frame, name, tolerance);
    }
    // The map zoomed in by wheel clicks about the window's centre, one a frame.
    void zoomIn(int clicks) {
        const engine::Size window = harness.windowSize();
        for (int click = 0; click < clicks; ++click) {
            park->getPanZoomLayer()->onWheel(engine::Vec2(window.width / 2, window.height / 2), 1);
            harness.step();
        }
    }
    // Frames of a resting map until it is drawn from the cache, afresh; after a zoom the
    // background's whole picture, decoded on its thread, is uploaded first (and the cache drawn
    // afresh with it).
    void rest() {
        engine::Texture2D* ground = park->getBackground()->getTexture();
        ground->waitForWholeDecoding();
        auto served = [this] { return cache().wasLastFrameFromCache() && cache().isSharp(); };
        for (int frame = 0; frame < 300 && (ground->isLoadingWhole() || !served()); ++frame) harness.step();
        ASSERT_TRUE(served());
        ASSERT_FALSE(ground->isLoadingWhole());
    }
    // The map moved by whole points, as a drag moves it.
    void moveMap(const engine::Vec2& by) {
        PanZoomLayer* map = park->getPanZoomLayer();
        map->setPosition(map->getPosition() + by);
    }
};

TEST_F(ParkStillCache, TheDefaultParkIsTheSameBothWays) {
    harness.step(kSettleFrames + 2);
    expectFromCacheAndSame("park_default");
    // Clouds drift in and cars drive under the park's lamps and fences meanwhile.
    for (int second = 0; second < 4; ++second) {
        harness.advance(5);
        expectFromCacheAndSame("park_default_later");
    }
}

TEST_F(ParkStillCache, AChildWatchingTheCloudsGetsFramesFromTheCache) {
    harness.step(kSettleFrames + 2);
    const unsigned rebuildsBefore = cache().getRebuilds();
    int fromCache = 0, frames = 0;
    for (; frames < 60 * 40; ++frames) {
        harness.step();
        if (cache().wasLastFrameFromCache()) ++fromCache;
    }
    EXPECT_GE(fromCache, frames * 98 / 100);
    // A cloud that starts or stops drifting is taken out of or into the cache: a few times.
    EXPECT_LE(cache().getRebuilds() - rebuildsBefore, 12u);
}

TEST_F(ParkStillCache, AReskinIsTheSameBothWaysWhileItPopsAndAfter) {
    park->openPicker(29);
    harness.advance(2.2f);
    pressThumbnail(harness, park, 3);
    harness.advance(0.15f);  // the trees pop and sparkle
    expectFromCacheAndSame("park_reskin_popping");
    harness.advance(2);
    expectFromCacheAndSame("park_reskin_after");
}

TEST_F(ParkStillCache, AHueDragIsTheSameBothWays) {
    park->openPicker(6);  // the lamps, all over the park
    harness.advance(0.6f);
    harness.step(kSettleFrames + 2);
    const engine::ui::Slider* slider = park->getHueSlider();
    harness.touchDown(sliderPoint(slider, 10));
    harness.step();
    for (int percent = 12; percent <= 40; percent += 2) {
        harness.touchMove(sliderPoint(slider, percent));
        harness.step();
    }
    ASSERT_TRUE(isTinted(sprite(6, 1)));
    expectFromCacheAndSame("park_hue_drag");
    harness.touchUp(sliderPoint(slider, 40));
    harness.step();
}

TEST_F(ParkStillCache, AZoomIsDrawnScaledFromTheCacheAndOnceItRestsAfreshAsInFull) {
    harness.step(kSettleFrames + 2);
    const unsigned rebuilds = cache().getRebuilds();
    for (int clicks : {7, 5}) {  // to about twice the size, then to the largest zoom
        SCOPED_TRACE(clicks);
        const engine::Size window = harness.windowSize();
        park->getPanZoomLayer()->onWheel(engine::Vec2(window.width / 2, window.height / 2), 1);
        harness.step();
        EXPECT_TRUE(cache().wasLastFrameScaled());
        zoomIn(clicks - 1);
        rest();
        expectFromCacheAndSame("park_zoomed");
    }
    EXPECT_EQ(cache().getRebuilds(), rebuilds) << "the cache followed the zoom without being made again";
}

// Zoomed in and out again, the frames of the way out fill what the zoomed cache no longer covers
// from the overview kept of the whole map, and the rested map is the full drawing.
TEST_F(ParkStillCache, AZoomOutIsFilledFromTheOverviewAndRestsAsInFull) {
    harness.step(kSettleFrames + 2);
    zoomIn(7);
    rest();
    const unsigned rebuilds = cache().getRebuilds();
    const engine::Size window = harness.windowSize();
    int fromOverview = 0;
    for (int click = 0; click < 7; ++click) {
        park->getPanZoomLayer()->onWheel(engine::Vec2(window.width / 2, window.height / 2), -1);
        if (click == 3) {
            FrameBothWays frame = drawFrameBothWays();
            EXPECT_TRUE(frame.fromCache);
        } else {
            harness.step();
        }
        fromOverview += cache().wasLastFrameFromOverview();
    }
    EXPECT_GE(fromOverview, 5) << "frames of the zoom out filled from the overview";
    rest();
    expectFromCacheAndSame("park_zoomed_out");
    EXPECT_EQ(cache().getRebuilds(), rebuilds) << "the cache followed the zoom out without being made again";
}

// The open picker stands still over a resting map: the cache holds it while the hue drag tints
// the lamps; once the map moves it lets the picker go, and holds it again once the map rests.
TEST_F(ParkStillCache, TheOpenPickerIsHeldOverARestingMapAndLetGoWhileItMoves) {
    park->openPicker(6);
    harness.advance(0.6f);
    harness.step(4 * kSettleFrames + 2);
    const engine::Sprite* panel = park->getSidePanel();
    EXPECT_TRUE(cache().holds(panel));
    const engine::ui::Slider* slider = park->getHueSlider();
    harness.touchDown(sliderPoint(slider, 10));
    harness.step();
    for (int percent = 12; percent <= 30; percent += 2) {
        harness.touchMove(sliderPoint(slider, percent));
        harness.step();
    }
    EXPECT_TRUE(cache().holds(panel));
    expectFromCacheAndSame("park_hue_drag_picker_held");
    harness.touchUp(sliderPoint(slider, 30));
    harness.step();
    zoomIn(3);
    rest();
    moveMap(engine::Vec2(-13, 6));
    expectFromCacheAndSame("park_picker_over_moving_map", kMovedCopyLevels);
    EXPECT_FALSE(cache().holds(panel));
    rest();
    harness.step(4 * kSettleFrames + 2);
    EXPECT_TRUE(cache().holds(panel));
    expectFromCacheAndSame("park_picker_over_rested_map");
}

TEST_F(ParkStillCache, ADragMovesTheCacheAndSettlesToTheFullDrawing) {
    zoomIn(7);
    rest();
    const unsigned rebuilds = cache().getRebuilds();
    const engine::Vec2 start(300, 400);
    harness.touchDown(start);
    harness.step();
    int moved = 0;
    for (int i = 1; i <= 30; ++i) {
        harness.touchMove(start + engine::Vec2(float(i) * 7.5f, float(i) * 2.25f));
        if (i % 10 == 0) {
            expectFromCacheAndSame("park_dragging", kMovedCopyLevels);
        } else {
            harness.step();
        }
        moved += cache().wasLastFrameMoved();
    }
    EXPECT_GE(moved, 25) << "frames of the drag that copied the cache moved";
    harness.touchUp(start + engine::Vec2(225, 67.5f));
    rest();  // after the glide
    expectFromCacheAndSame("park_dragged");
    EXPECT_EQ(cache().getRebuilds(), rebuilds) << "the cache followed the drag without being made again";
}

TEST_F(ParkStillCache, AResizedWindowGetsACacheOfItsSizeThatFollowsTheMap) {
    zoomIn(5);
    rest();
    const engine::Size size(1200, 700);
    testing_support::resizeWindow(harness, size);
    rest();
    EXPECT_EQ(cache().getWidth(), int(size.width));
    EXPECT_EQ(cache().getHeight(), int(size.height));
    expectFromCacheAndSame("park_resized");
    moveMap(engine::Vec2(-17, 9));
    expectFromCacheAndSame("park_resized_moving", kMovedCopyLevels);
    EXPECT_TRUE(cache().wasLastFrameMoved());
    rest();
    expectFromCacheAndSame("park_resized_rested");
}

// The lamps, all over the park, re-skinned and then tinted while the map moves under them: each
// frame shows them as the full drawing does.
TEST_F(ParkStillCache, AReskinAndATintUnderAMovingMapAreDrawnAtOnce) {
    zoomIn(4);
    park->openPicker(6);
    harness.advance(0.6f);
    rest();
    harness.step(kSettleFrames + 2);
    const engine::Texture2D* before = sprite(6, 1)->getTexture();
    pressThumbnail(harness, park, 3);
    for (int frame = 0; frame < 12; ++frame) {
        moveMap(engine::Vec2(-4, -2));
        harness.step();
    }
    ASSERT_NE(sprite(6, 1)->getTexture(), before);
    moveMap(engine::Vec2(-4, -2));
    expectFromCacheAndSame("park_reskin_moving", kMovedCopyLevels);

    const engine::ui::Slider* slider = park->getHueSlider();
    harness.touchDown(sliderPoint(slider, 10));
    harness.step();
    for (int percent = 12; percent <= 40; percent += 2) {
        harness.touchMove(sliderPoint(slider, percent));
        moveMap(engine::Vec2(3, 2));
        harness.step();
    }
    ASSERT_TRUE(isTinted(sprite(6, 1)));
    harness.touchMove(sliderPoint(slider, 42));
    moveMap(engine::Vec2(3, 2));
    expectFromCacheAndSame("park_tint_moving", kMovedCopyLevels);
    harness.touchUp(sliderPoint(slider, 42));
    rest();
    expectFromCacheAndSame("park_tinted_resting");
}

}  // namespace
