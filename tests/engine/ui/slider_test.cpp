// The slider on a real offscreen window: dragged by touches however it is turned and scaled (the
// park's hue slider stands rotated by 90 degrees and scaled by the window), with the events the
// hue handler relies on.

#include <gtest/gtest.h>

#include <vector>

#include "UiTestFiles.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "support/Harness.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::ui::Slider;
using Type = Slider::EventType;

const Color4B kBar(120, 120, 120, 255), kProgress(0, 200, 0, 255), kThumb(220, 0, 0, 255);

struct Recorded {
    Type type;
    int percent;
};

struct SliderScene {
    testing_support::Harness harness;
    ui_test::TestFiles files;
    Slider* slider = nullptr;
    std::vector<Recorded> events;

    SliderScene(float rotation, float scale) {
        // A 200 x 20 bar with a 20 x 20 thumb, its middle at the window's middle.
        slider =
            Slider::create(files.picture("bar", 200, 20, kBar), files.picture("thumb", 20, 20, kThumb),
                           files.picture("thumb", 20, 20, kThumb), "", files.picture("progress", 200, 20, kProgress));
        slider->setPosition(512, 384);
        slider->setRotation(rotation);
        slider->setScale(scale);
        slider->addEventListener([this](engine::Ref* sender, Type type) {
            EXPECT_EQ(sender, slider);
            events.push_back({type, slider->getPercent()});
        });
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(slider);
        harness.run(scene);
    }
};

TEST(SliderTest, PercentageChangedIsEventTypeZero) { EXPECT_EQ(int(Type::ON_PERCENTAGE_CHANGED), 0); }

struct DragCase {
    const char* name;
    float rotation, scale;
    Vec2 zeroEnd;  // where percent 0 lies on the window
};

// The bar is 200 points long; its middle stands at (512, 384).
const DragCase kDrags[] = {
    {"level", 0, 1, {412, 384}},
    {"hue slider: turned a quarter clockwise, enlarged", 90, 1.5f, {512, 534}},
    {"turned a quarter the other way, shrunk", -90, 0.5f, {512, 334}},
};

TEST(SliderTest, DragFromZeroToHalfFollowsTheFinger) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        SliderScene s(c.rotation, c.scale);
        const Vec2 middle(512, 384);
        s.harness.drag(c.zeroEnd, middle, 0.5f);

        EXPECT_EQ(s.slider->getPercent(), 50);
        ASSERT_GE(s.events.size(), 3u);
        EXPECT_EQ(s.events.front().type, Type::ON_SLIDEBALL_DOWN);
        EXPECT_EQ(s.events.back().type, Type::ON_SLIDEBALL_UP);
        int last = 0;
        for (size_t i = 1; i + 1 < s.events.size(); ++i) {
            EXPECT_EQ(s.events[i].type, Type::ON_PERCENTAGE_CHANGED);
            EXPECT_GT(s.events[i].percent, last) << "one event per change of the percent";
            last = s.events[i].percent;
        }
        EXPECT_EQ(last, 50);

        // Progress up to the thumb, bare bar beyond it.
        engine::Image shot = s.harness.screenshot();
        Vec2 quarter = c.zeroEnd + (middle - c.zeroEnd) * 0.5f;
        Vec2 threeQuarters = middle + (middle - c.zeroEnd) * 0.5f;
        EXPECT_TRUE(ui_test::sameColour(testing_support::Harness::pixelAt(shot, quarter), kProgress));
        EXPECT_TRUE(ui_test::sameColour(testing_support::Harness::pixelAt(shot, middle), kThumb));
        EXPECT_TRUE(ui_test::sameColour(testing_support::Harness::pixelAt(shot, threeQuarters), kBar));
    }
}

TEST(SliderTest, SetPercentClampsAndSendsNothing) {
    SliderScene s(90, 1.5f);
    const struct { int given, kept; } cases[] = {{37, 37}, {150, 100}, {-5, 0}, {0, 0}};
    for (const auto& c : cases) {
        s.slider->setPercent(c.given);
        EXPECT_EQ(s.slider->getPercent(), c.kept) << c.given;
    }
    EXPECT_TRUE(s.events.empty());
}

TEST(SliderTest, TouchesAwayFromTheBarOrOnADisabledSliderAreNotTaken) {
    SliderScene s(90, 1.5f);
    s.harness.tap(Vec2(700, 384));  // beside the turned bar
    s.slider->setEnabled(false);
    s.harness.drag(Vec2(512, 534), Vec2(512, 384), 0.2f);
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.slider->getPercent(), 0);
}

}  // namespace
