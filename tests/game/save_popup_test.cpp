// The celebration shown after a park picture was saved, on a plain layer standing in for the play
// area: where its pictures stand, the confetti burst and the sounds, closing, opening it again,
// and touches beside the close button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "screens/SavePopup.h"
#include "support/Harness.h"
#include "support/Screens.h"
#include "support/common/Text.h"

using engine::AudioCallKind;
using engine::Vec2;
using testing_support::Harness;

namespace {

using testing_support::endsWith;
using testing_support::onScreen;

// The play area's place for the popup, and the sound its save button plays with it.
constexpr int kPopupTag = 5000;
constexpr int kPopupZOrder = 1111;
const char* const kPopupIn = "popup_in.mp3";
// open() plays kPopupIn itself but not this one, so this name in the recorded effects shows that
// the popup brought its own sound.
const char* const kWinSound = "word complite win sound.mp3";
const char* const kConfettiAnimation = "bum";

// Not 4:3, so that the width and the height give different scales; the panel fits at its designed
// size.
const engine::Size kWindow(1280, 720);

// A null sprite, or one without a texture, gives an empty string, so a missing picture fails the
// endsWith check with a readable message instead of crashing the test.
std::string pictureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// Pixels that differ between two frames of the same size, within rows [fromY, toY) in window
// points (origin bottom left).
int differingPixels(const engine::Image& a, const engine::Image& b, int fromY, int toY) {
    // The row range must lie inside both images, and a.width is used for both, so the two have to
    // come from the same window size.
    int count = 0;
    for (int y = fromY; y < toY; ++y)
        for (int x = 0; x < a.width; ++x) {
            const engine::Color4B p = Harness::pixelAt(a, Vec2(float(x), float(y)));
            const engine::Color4B q = Harness::pixelAt(b, Vec2(float(x), float(y)));
            // The sum binds tighter than the comparison, so each pixel adds 0 or 1. Channel
            // differences of 8, 8 and 8 give 24 and do not count; 9, 8 and 8 give 25 and do. Alpha
            // is left out.
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    return count;
}

class SaveCelebration : public ::testing::Test {
protected:
    Harness harness{kWindow};
    // Not owned here: SetUp puts the layer into the scene that the harness runs, and each test
    // gets a new one.
    engine::Layer* playArea = nullptr;
    // Touches that reached a listener of the play area, below the popup.
    int touchesBelow = 0;

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        auto* scene = engine::Scene::create();
        playArea = engine::Layer::create();
        scene->addChild(playArea);
        auto* below = engine::EventListenerTouchOneByOne::create();
        // Counts when a touch goes down, not when it moves or lifts, so one whole tap adds one.
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        // Priority follows the scene graph. The popup becomes a child of playArea, so its menu is
        // asked before this listener, and a touch the close button takes is not meant to arrive
        // here.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, playArea);
        harness.run(scene);
        // Cleared after the scene has started, so the recorded calls hold just what the test
        // itself sets off.
        harness.audio().clear();
    }

    // What the play area's save button does once the picture is captured.
    SavePopup* open() {
        // Creating the popup comes before kPopupIn is played. The tests compare the effects as an
        // ordered list, so swapping these steps would make them fail.
        SavePopup* popup = SavePopup::create();
        if (!popup) return nullptr;
        playArea->addChild(popup, kPopupZOrder, kPopupTag);
        engine::AudioEngine::getInstance()->playEffect(kPopupIn, false, 1, 0, 1);
        return popup;
    }

    // Looks the popup up by tag instead of through a saved pointer. After closing, the old pointer
    // may no longer be used, while this simply returns null.
    engine::Node* shownPopup() const { return playArea->getChildByTag(kPopupTag); }

    // Every effect since the last clear is a plain one-shot: no loop, pitch 1, pan 0, gain 1.
    std::vector<std::string> plainEffects() {
        // Uses EXPECT and not ASSERT because a fatal gtest assertion cannot be used in a function
        // that returns a value. The record is read, not cleared, so a second call returns the same
        // files again.
        std::vector<std::string> files;
        for (const engine::AudioCall& call : harness.audio().callsOf(AudioCallKind::effect)) {
            EXPECT_FALSE(call.loop) << call.file;
            EXPECT_FLOAT_EQ(call.pitch, 1.0f) << call.file;
            EXPECT_FLOAT_EQ(call.pan, 0.0f) << call.file;
            EXPECT_FLOAT_EQ(call.gain, 1.0f) << call.file;
            files.push_back(call.file);
        }
        return files;
    }

    // Length of the burst, from the skeleton file itself.
    static float burstSeconds(const SavePopup* popup) {
        // Taking the length from the loaded data keeps the tests right if the animation is
        // retimed. A missing animation gives 0, which the caller's lower bound on the burst then
        // rejects.
        const engine::Animation* bum = popup->confetti()->getData()->findAnimation(kConfettiAnimation);
        return bum ? bum->duration : 0;
    }
};

TEST_F(SaveCelebration, PicturesStandWhereTheLayoutPlacesThem) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    SavePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    harness.step();
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(shownPopup(), popup);
    EXPECT_EQ(popup->getLocalZOrder(), kPopupZOrder);

    const engine::Sprite* panel = nullptr;
    for (const engine::Node* child : popup->getChildren())
        if (child->getLocalZOrder() == 1) panel = dynamic_cast<const engine::Sprite*>(child);
    ASSERT_NE(panel, nullptr);
    engine::MenuItemImage* close = popup->closeItem();
    ASSERT_NE(close, nullptr);
    const engine::Node* menu = close->getParent();
    ASSERT_NE(dynamic_cast<const engine::Menu*>(menu), nullptr);
    engine::SkeletonAnimation* confetti = popup->confetti();
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(popup->getChildren().size(), 4u);  // overlay, panel, the close menu, confetti

    // The overlay covers the window; the panel and its close button keep their designed size in the
    // middle; the confetti falls from the top centre across the window's width.
    const Vec2 centre(kWindow.width / 2, kWindow.height / 2);
    const float acrossTheWidth = kWindow.width / 1024;
    struct Placed {
        const char* name;
        const engine::Node* node;
        std::string picture;  // "" for the confetti skeleton
        Vec2 position;
        float scale;
        int zOrder;
    };
    const Placed placed[] = {
        {"overlay", popup->overlay(), "overlay.png", centre, acrossTheWidth, 0},
        {"panel", panel, "photo_save_to_bg.png", centre, 1, 1},
        {"close item", close, "btn_close.png", centre + Vec2(0, 339 - 384), 1, 0},
        {"close menu", menu, "", Vec2(0, 0), 1, 3},
        {"confetti", confetti, "", Vec2(centre.x, kWindow.height), acrossTheWidth, 999},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.node->getPosition(), p.position);
        EXPECT_FLOAT_EQ(p.node->getScaleX(), p.scale);
        EXPECT_FLOAT_EQ(p.node->getScaleY(), p.scale);
        EXPECT_EQ(p.node->getLocalZOrder(), p.zOrder);
        EXPECT_TRUE(p.node->isVisible());
    }
    EXPECT_TRUE(endsWith(pictureOf(popup->overlay()), "/overlay.png")) << pictureOf(popup->overlay());
    EXPECT_TRUE(endsWith(pictureOf(panel), "/photo_save_to_bg.png")) << pictureOf(panel);
    EXPECT_TRUE(endsWith(pictureOf(close->getNormalImage()), "/btn_close.png"));
    EXPECT_EQ(close->getTag(), SavePopup::kCloseTag);
    EXPECT_EQ(menu->getParent(), popup);
    EXPECT_EQ(menu->getChildren().size(), 1u);
    EXPECT_TRUE(confetti->isLoaded());
    EXPECT_EQ(confetti->getParent(), popup);
    harness.saveForInspection(harness.screenshot(), "save_popup_open");
}

TEST_F(SaveCelebration, TheWinSoundPlaysAsThePopupOpens) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(plainEffects(), (std::vector<std::string>{kWinSound, kPopupIn}));
    // Three more seconds must add nothing: the count stays at the two opening effects, so neither
    // the running burst nor the idle popup makes a sound of its own.
    harness.advance(3.0f);
    EXPECT_EQ(harness.audio().callsOf(AudioCallKind::effect).size(), 2u);
}

TEST_F(SaveCelebration, ConfettiBurstsFromTheTopOnceAndRestsOnItsLastFrame) {
    SavePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::SkeletonAnimation* confetti = popup->confetti();
    const float burst = burstSeconds(popup);
    // Guards the timing below: the picture taken at 0.4 s has to fall well before the end, and a
    // missing animation, reported as 0 seconds, stops here.
    ASSERT_GT(burst, 1.0f);
    EXPECT_EQ(confetti->getAnimationName(0), kConfettiAnimation);
    // No frame has been stepped since the popup opened, so the track must still stand at its very
    // start.
    EXPECT_FLOAT_EQ(confetti->getTrackTime(0), 0.0f);

    harness.advance(0.4f);
    const engine::Image midBurst = harness.screenshot();
    harness.saveForInspection(midBurst, "save_popup_confetti_mid_burst");
    EXPECT_FALSE(confetti->isTrackComplete(0));

    harness.advance(burst);
    EXPECT_TRUE(confetti->isTrackComplete(0));
    // By now 0.4 s plus the whole burst has passed, yet the time must read exactly the burst. For
    // a burst of 2 s that is 2.4 s elapsed and 2 s shown, so the track holds at its end.
    EXPECT_FLOAT_EQ(confetti->getTrackTime(0), burst);
    const Vec2 pieceAtEnd = confetti->getBonePosition("piece1");
    const engine::Image end = harness.screenshot();
    harness.saveForInspection(end, "save_popup_confetti_end");

    // Twice the burst later it has not started over: time, pose and picture stay as they were.
    harness.advance(2 * burst);
    EXPECT_EQ(confetti->getAnimationName(0), kConfettiAnimation);
    // The first 0.4 s keeps this check sharp. After 0.4 s plus three bursts, a looping track would
    // stand 0.4 s into a new round and not at the end.
    EXPECT_FLOAT_EQ(confetti->getTrackTime(0), burst);
    EXPECT_EQ(confetti->getBonePosition("piece1"), pieceAtEnd);
    EXPECT_EQ(harness.screenshot().rgba, end.rgba);

    // The last frame has the pieces faded out below the screen: nothing of them is left to see.
    confetti->setVisible(false);
    EXPECT_EQ(harness.screenshot().rgba, end.rgba);

    // Mid-burst the pieces fly in the top band of the window, and none has fallen low yet.
    const int top = int(kWindow.height * 0.6f), low = int(kWindow.height * 0.3f);
    // The end picture serves as the view without confetti, which the comparison above has just
    // shown, so the pixels that differ are the flying pieces. At 720 points high the upper band is
    // rows 432 to 719 and the lower one rows 0 to 215.
    EXPECT_GT(differingPixels(midBurst, end, top, int(kWindow.height)), 2000);
    EXPECT_EQ(differingPixels(midBurst, end, 0, low), 0);
}

TEST_F(SaveCelebration, ClosingPlaysItsSoundsAndLeavesAtTheNextActionStep) {
    SavePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    harness.step();
    harness.audio().clear();
    // Worked out while the popup is still there, because the point is needed again after the
    // button has gone.
    const Vec2 close = onScreen(popup->closeItem());

    harness.touchDown(close);
    harness.step();
    harness.touchUp(close);
    EXPECT_EQ(plainEffects(), (std::vector<std::string>{"btn.mp3", "popup_out.mp3"}));
    // The sounds come with the release itself, but the popup stays until its one running action is
    // stepped. Code reacting to the release can therefore still find it; after the next step the
    // pointer must not be used.
    EXPECT_EQ(shownPopup(), popup);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 1u);
    harness.step();
    EXPECT_EQ(shownPopup(), nullptr);
    // The record was not cleared since the touch, so two is the total for closing: leaving the
    // scene adds no third sound.
    EXPECT_EQ(harness.audio().callsOf(AudioCallKind::effect).size(), 2u);

    // The play area answers touches by itself again.
    touchesBelow = 0;
    harness.tap(close);
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(SaveCelebration, ANewPopupAfterClosingCelebratesAgainFromTheStart) {
    SavePopup* first = open();
    ASSERT_NE(first, nullptr);
    const int burstFrames = 24;
    // Both popups are stepped by the same number of frames before their pictures are taken, which
    // is what allows the two to be compared byte for byte.
    harness.step(burstFrames);
    const engine::Image firstBurst = harness.screenshot();
    harness.advance(3.0f);
    // Unlike the separate touchDown and touchUp above, a tap has to step past the release as well,
    // since the popup is expected to be gone right after it.
    harness.tap(onScreen(first->closeItem()));
    ASSERT_EQ(shownPopup(), nullptr);

    harness.audio().clear();
    SavePopup* second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(plainEffects(), (std::vector<std::string>{kWinSound, kPopupIn}));
    EXPECT_EQ(second->confetti()->getAnimationName(0), kConfettiAnimation);
    EXPECT_FLOAT_EQ(second->confetti()->getTrackTime(0), 0.0f);
    harness.step(burstFrames);
    const engine::Image secondBurst = harness.screenshot();
    harness.saveForInspection(secondBurst, "save_popup_second_burst");
    // Exact equality leaves no room for chance in the burst or for anything carried over from the
    // first popup.
    EXPECT_EQ(secondBurst.rgba, firstBurst.rgba);
}

TEST_F(SaveCelebration, TouchesBesideTheCloseButtonChangeNothingAndReachThePlayArea) {
    SavePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    harness.step();
    const engine::Rect close = popup->closeItem()->getBoundingBox();
    struct Case {
        const char* name;
        Vec2 point;
    };
    const Case cases[] = {
        {"overlay corner", Vec2(10, 10)},
        {"panel centre", Vec2(kWindow.width / 2, kWindow.height / 2 + 36)},
        {"confetti at the top", Vec2(kWindow.width / 2, kWindow.height - 18)},
        {"left of the close button", Vec2(close.getMinX() - 3, close.getMidY())},
        {"right of the close button", Vec2(close.getMaxX() + 3, close.getMidY())},
        {"below the close button", Vec2(close.getMidX(), close.getMinY() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.audio().clear();
        touchesBelow = 0;
        harness.tap(c.point);
        harness.step();
        EXPECT_EQ(touchesBelow, 1);
        EXPECT_EQ(shownPopup(), popup);
        EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(popup->closeItem()->isSelected());
        EXPECT_TRUE(harness.audio().calls().empty());
    }
}

}  // namespace
