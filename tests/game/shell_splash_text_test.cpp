// The splash's texts fit the window at every size the game opens (320 x 240 up to 7680 x 4320,
// landscape and portrait): the long retry message shrinks to the room across the window, and a
// text that fits keeps the scale of the splash's picture it stands on.

#include <gtest/gtest.h>

#include <algorithm>

#include "DesignFrame.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/NativeInterface.h"
#include "screens/testSplash.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace {

using testing_support::Harness;

engine::Label* splashLabel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    for (engine::Node* child : scene->getChildren().front()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
    return nullptr;
}

struct Window {
    const char* name;
    engine::Size size;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.name; }

class SplashText : public ::testing::TestWithParam<Window> {
protected:
    void TearDown() override {
        zipFailedFlag = 0;
        engine::HostGlue::setInstance(nullptr);
    }
};

// The scale of the picture the text stands on, "SplashAndroid-02.png".
float pictureScale(const engine::Label* label) {
    for (const engine::Node* child : label->getParent()->getChildren())
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            sprite && testing_support::showsImage(sprite, "SplashAndroid-02.png"))
            return sprite->getScaleX();
    ADD_FAILURE() << "no splash picture";
    return 0;
}

// Inside the window, at its picture's scale or shrunk only as far as it must: then it spans most
// of the window's width.
void expectFits(const engine::Label* label, const engine::Size& window) {
    SCOPED_TRACE(label->getString());
    const engine::Rect box = label->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0) << "cut off at the left";
    EXPECT_LE(box.getMaxX(), window.width) << "cut off at the right";
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxY(), window.height);
    const float designed = pictureScale(label);
    EXPECT_LE(label->getScaleX(), designed * 1.0001f) << "grown past its designed size";
    if (label->getScaleX() < designed * 0.9999f) {
        EXPECT_GE(box.size.width, window.width * 0.8f) << "shrunk more than it needs";
    }
}

TEST_P(SplashText, BothTextsFitTheWindowShrinkingOnlyAsFarAsTheyMust) {
    const engine::Size window = GetParam().size;
    Harness harness(window);
    harness.run(testSplash::createScene());
    engine::Label* label = splashLabel();
    ASSERT_NE(label, nullptr);
    expectFits(label, window);

    zipFailedFlag = 1;
    harness.step();
    ASSERT_EQ(label->getString(), testSplash::kRetryText);
    expectFits(label, window);
    harness.saveForInspection(harness.screenshot(), std::string("splash_retry_") + GetParam().name);

    harness.tap(engine::Vec2(window.width / 2, window.height / 2));
    ASSERT_EQ(label->getString(), testSplash::kLoadingText);
    expectFits(label, window);
}

INSTANTIATE_TEST_SUITE_P(Windows, SplashText,
                         ::testing::Values(Window{"smallest_320x240", engine::Size(320, 240)},
                                           Window{"designed_1024x768", engine::Size(1024, 768)},
                                           Window{"portrait_768x1024", engine::Size(768, 1024)},
                                           Window{"narrowest_320x4320", engine::Size(320, 4320)},
                                           Window{"flattest_7680x240", engine::Size(7680, 240)},
                                           Window{"largest_7680x4320", engine::Size(7680, 4320)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
