// The park's background is held at about the size it is shown: at the default view a smaller
// decoding of "bg.jpg" draws the same picture as the whole one within the rounding of the
// filtering; zoomed in, the whole picture is back, decoded on a thread and uploaded over a few
// frames that go on drawing the smaller one meanwhile.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"

using namespace park_touching;
using testing_support::holdWhole;

namespace {

engine::Sprite* background(const PlayArea* park) {
    for (engine::Node* child : park->getLayerMap()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && showsImage(sprite, "bg.jpg")) return sprite;
    return nullptr;
}

// The frame drawn now, without time passing.
engine::Image frameNow() {
    engine::Director* director = engine::Director::getInstance();
    engine::Image image;
    director->performAfterFrame([&image, director] { image = director->getOpenGLView()->readPixels(); });
    director->mainLoop(0);
    return image;
}

struct Difference {
    double mean = 0;      // per channel, in levels of 255
    double within10 = 0;  // share of pixels no channel of which is more than 10 levels off
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    long long sum = 0, close = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int off = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += off;
            worst = std::max(worst, off);
        }
        if (worst <= 10) ++close;
    }
    d.mean = double(sum) / double(a.rgba.size() / 4 * 3);
    d.within10 = double(close) / double(a.rgba.size() / 4);
    return d;
}

class ParkBackground : public ParkTest {
protected:
    void SetUp() override {
        ParkTest::SetUp();
        harness.drawOneFrameIn(1);  // every frame drawn: the background's size is decided as it is drawn
    }
};

TEST_F(ParkBackground, IsHeldAtTheSizeItIsShownAndDrawsTheSamePicture) {
    harness.step(2);
    engine::Sprite* bg = background(park);
    ASSERT_NE(bg, nullptr);
    engine::Texture2D* texture = bg->getTexture();
    // Drawn at 0.35 of its size in a 1024 x 768 window: three eighths of it are held.
    EXPECT_EQ(texture->getHeldEighths(), 3);
    EXPECT_LT(texture->getMemoryBytes(), size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * 4 / 7);
    const engine::Image held = frameNow();

    texture->showAtScale(1);  // the whole picture, as before it was held smaller
    holdWhole(texture);
    ASSERT_EQ(texture->getHeldEighths(), 8);
    const engine::Image whole = frameNow();
    const Difference d = compare(held, whole);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_GT(d.within10, 0.99);
    if (d.mean >= 1.0 || d.within10 <= 0.99) {
        ADD_FAILURE() << "pictures: " << harness.saveForInspection(held, "park_background_held") << ", "
                      << harness.saveForInspection(whole, "park_background_whole");
    }
}

TEST_F(ParkBackground, ZoomedInIsHeldWholeAgain) {
    harness.step(2);
    engine::Texture2D* texture = background(park)->getTexture();
    ASSERT_EQ(texture->getHeldEighths(), 3);
    const uint64_t revision = texture->getRevision(), detail = engine::Texture2D::getDetailGeneration();
    park->getPanZoomLayer()->setScale(1.2f);
    harness.step();
    // The frame did not wait for the decoding: the smaller picture is drawn meanwhile.
    EXPECT_EQ(texture->getHeldEighths(), 3);
    EXPECT_TRUE(texture->isLoadingWhole());
    holdWhole(texture);
    EXPECT_EQ(texture->getHeldEighths(), 8);
    EXPECT_EQ(texture->getRevision(), revision) << "the same picture, with more of its pixels";
    EXPECT_EQ(engine::Texture2D::getDetailGeneration(), detail + 1);
    park->getPanZoomLayer()->setScale(1);
    harness.step();
    EXPECT_EQ(texture->getHeldEighths(), 8);
}

}  // namespace
