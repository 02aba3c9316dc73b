// The park drawn from the still cache is the park drawn in full, pixel for pixel: the default park,
// during and after a re-skin, during a hue drag, zoomed in; and a child watching the clouds gets
// its frames from the cache, not from full redraws.

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/StillCache.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"
#include "support/StillFrames.h"

using namespace park_touching;
using testing_support::drawFrameBothWays;
using testing_support::expectSamePicture;
using testing_support::FrameBothWays;

namespace {

constexpr int kSettleFrames = int(engine::StillCache::kSettleFrames);

class ParkStillCache : public ParkTest {
protected:
    void SetUp() override {
        ParkTest::SetUp();
        harness.drawOneFrameIn(1);  // what is drawn is what these tests are about
    }
    const engine::StillCache& cache() const { return engine::Director::getInstance()->getRenderer()->getStillCache(); }
    void expectFromCacheAndSame(const std::string& name) {
        FrameBothWays frame = drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache) << name;
        expectSamePicture(harness, frame, name);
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

TEST_F(ParkStillCache, AZoomedParkIsTheSameBothWays) {
    PanZoomLayer* zoom = park->getPanZoomLayer();
    for (float scale : {2.0f, zoom->GetMaxScale()}) {
        SCOPED_TRACE(scale);
        zoom->setScale(scale);
        zoom->setPosition(engine::Vec2(-300 * scale, -200 * scale));
        FrameBothWays moving = drawFrameBothWays();
        EXPECT_FALSE(moving.fromCache);  // the whole map moved: drawn in full
        expectSamePicture(harness, moving, "park_zooming");
        harness.step(kSettleFrames + 2);
        expectFromCacheAndSame("park_zoomed");
    }
}

}  // namespace
