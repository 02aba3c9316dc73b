/*
 * Draws the same moment twice, first with the still cache as it stands and then with it switched
 * off, and hands both pictures to expectSamePixels.
 */
#include "support/StillFrames.h"

#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "support/Pixels.h"

namespace testing_support {

namespace {

engine::Image drawOneFrame() {
    engine::Director* director = engine::Director::getInstance();
    engine::Image image;
    // Registered before the loop runs, as the pixels are read at the end of that very frame.
    director->performAfterFrame([&image, director] { image = director->getOpenGLView()->readPixels(); });
    director->mainLoop(0);
    return image;
}

}  // namespace

FrameBothWays drawFrameBothWays() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    FrameBothWays frame;
    frame.cached = drawOneFrame();
    // Both values describe the last frame, so they are read before the full one is drawn.
    frame.fromCache = renderer->getStillCache().wasLastFrameFromCache();
    frame.regions = unsigned(renderer->getStillCache().getLastRegionCount());
    renderer->setStillCacheEnabled(false);
    frame.full = drawOneFrame();
    // Leaves the cache enabled, whatever it was before the call.
    renderer->setStillCacheEnabled(true);
    return frame;
}

void expectSamePicture(const Harness& harness, const FrameBothWays& frame, const std::string& name, int tolerance) {
    expectSamePixels(harness, frame.cached, frame.full, name, "cached", "full", tolerance);
}

}  // namespace testing_support
