#include "support/StillFrames.h"

#include <gtest/gtest.h>

#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace testing_support {

namespace {

engine::Image drawOneFrame() {
    engine::Director* director = engine::Director::getInstance();
    engine::Image image;
    director->performAfterFrame([&image, director] { image = director->getOpenGLView()->readPixels(); });
    director->mainLoop(0);
    return image;
}

}  // namespace

FrameBothWays drawFrameBothWays() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    FrameBothWays frame;
    frame.cached = drawOneFrame();
    frame.fromCache = renderer->getStillCache().wasLastFrameFromCache();
    frame.regions = unsigned(renderer->getStillCache().getLastRegionCount());
    renderer->setStillCacheEnabled(false);
    frame.full = drawOneFrame();
    renderer->setStillCacheEnabled(true);
    return frame;
}

void expectSamePicture(const Harness& harness, const FrameBothWays& frame, const std::string& name) {
    const engine::Image& a = frame.cached;
    const engine::Image& b = frame.full;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2]) continue;
        if (differing++ == 0) first = i / 4;
    }
    if (differing == 0) return;
    const size_t x = first % size_t(a.width), y = first / size_t(a.width);
    const uint8_t* p = &a.rgba[first * 4];
    const uint8_t* q = &b.rgba[first * 4];
    ADD_FAILURE() << name << ": " << differing << " pixels differ; the first at (" << x << ", " << y
                  << ") from the top left: cached (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
                  << "), in full (" << int(q[0]) << ", " << int(q[1]) << ", " << int(q[2])
                  << "); pictures: " << harness.saveForInspection(a, name + "_cached") << ", "
                  << harness.saveForInspection(b, name + "_full");
}

}  // namespace testing_support
