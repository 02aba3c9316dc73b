// A standalone picture button on a real offscreen window: its three looks, the click on release
// inside, and scale 0 meaning hidden (nothing queued, nothing hit), as the park's parked
// thumbnails use it.

#include <gtest/gtest.h>

#include <vector>

#include "UiTestFiles.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::ui::Button;
using testing_support::Harness;

// Puts one picture button in a running scene, sends it touches through the harness and checks what
// is drawn and which clicks arrive. The three looks have clearly different colours, so a single
// pixel at the centre tells which one is showing. Each case builds its own scene, so no press,
// click or scale carries over to the next.
const Color4B kNormal(230, 180, 0, 255), kPressed(0, 230, 230, 255), kDisabled(90, 90, 90, 255);
const Vec2 kCentre(512, 384);

struct ButtonScene {
    // Members are built in the order declared, so the harness must stay above the files: its reset
    // of file lookup would otherwise drop their folder.
    Harness harness;
    ui_test::TestFiles files;
    Button* button = nullptr;
    std::vector<engine::Ref*> clicks;

    ButtonScene() {
        button = Button::create(files.picture("normal", 120, 80, kNormal), files.picture("pressed", 120, 80, kPressed),
                                files.picture("disabled", 120, 80, kDisabled));
        button->setPosition(kCentre);
        button->setTag(7);
        // The listener keeps a pointer to this struct, so a ButtonScene must stay where it was
        // built while the button can still be clicked.
        button->addClickEventListener([this](engine::Ref* sender) { clicks.push_back(sender); });
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(button);
        harness.run(scene);
    }

    Color4B centreColour() { return Harness::pixelAt(harness.screenshot(), kCentre); }
};

TEST(ButtonTest, ShowsEachLook) {
    ButtonScene s;
    EXPECT_EQ(s.button->getContentSize(), engine::Size(120, 80));
    EXPECT_TRUE(ui_test::sameColour(s.centreColour(), kNormal));
    s.harness.touchDown(kCentre);
    EXPECT_TRUE(s.button->isHighlighted());
    EXPECT_TRUE(ui_test::sameColour(s.centreColour(), kPressed));
    s.harness.touchUp(kCentre);
    s.button->setEnabled(false);
    EXPECT_TRUE(ui_test::sameColour(s.centreColour(), kDisabled));
}

TEST(ButtonTest, ClicksOnReleaseInsideOnly) {
    // The button reaches 60 points sideways and 40 up and down from its centre, so an offset of
    // (50, 30) is still inside and (80, 0) is 20 points past the edge.
    const struct {
        const char* name;
        Vec2 release;
        bool enabled;
        bool clicks;
    } cases[] = {
        {"released inside", kCentre + Vec2(50, 30), true, true},
        {"slid off and released outside", kCentre + Vec2(80, 0), true, false},
        {"disabled", kCentre, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        s.button->setEnabled(c.enabled);
        s.harness.touchDown(kCentre);
        s.harness.step();
        EXPECT_TRUE(s.clicks.empty()) << "nothing before the release";
        s.harness.touchMove(c.release);
        s.harness.touchUp(c.release);
        s.harness.step();
        // Comparing the whole list also catches a second click or a wrong sender.
        EXPECT_EQ(s.clicks, c.clicks ? std::vector<engine::Ref*>{s.button} : std::vector<engine::Ref*>{});
        EXPECT_FALSE(s.button->isHighlighted());
    }
}

TEST(ButtonTest, ScaleZeroIsNeitherDrawnNorHit) {
    // A zero on one axis alone is enough to hide the button.
    const struct {
        float scaleX, scaleY;
        bool shown;
    } cases[] = {{1, 1, true}, {0.75f, 0.75f, true}, {0, 0, false}, {0, 1, false}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scaleX << " x " << c.scaleY);
        ButtonScene s;
        s.button->setScale(c.scaleX, c.scaleY);
        // Draws a frame at the new scale, so that the quad count read next belongs to it.
        s.harness.step();
        EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnQuads(), c.shown ? 1u : 0u);
        s.harness.tap(kCentre);
        EXPECT_EQ(s.clicks.size(), c.shown ? 1u : 0u);
    }
}

}  // namespace
