// The grown-ups' panel on the title screen: its independent buttons, the how-to-play video over
// the black backdrop, and closing. The review prompt and the host's link opening cannot run here;
// recording stand-ins take their place.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/VideoPlayer.h"
#include "platform/GameServices.h"
#include "screens/MainScreen.h"
#include "screens/SettingScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

using testing_support::Harness;

namespace {

using testing_support::onScreen;
using testing_support::runningScreen;

// Far outside any window. The panel hides its video backdrop by moving it here, so tests tell
// hidden from shown by position and not by visibility.
const engine::Vec2 kParked(100000, 100000);

// Passes each request to show the prompt on to a callback, with the force flag unchanged, so a
// test can record it without a real prompt appearing.
class RecordingReviewPrompt final : public ReviewPromptService {
public:
    explicit RecordingReviewPrompt(std::function<void(bool)> onShow) : _onShow(std::move(onShow)) {}
    void initialise() override {}
    void show(bool force) override { _onShow(force); }

private:
    std::function<void(bool)> _onShow;
};

// Searches all descendants, though not the node itself. It is needed because the panel's
// videoPlayer() turns null when the video ends, while the player node stays in the tree a little
// longer.
bool holdsVideoPlayer(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren())
        if (dynamic_cast<const engine::ui::VideoPlayer*>(child) || holdsVideoPlayer(child)) return true;
    return false;
}

class Settings : public ::testing::Test {
protected:
    Harness harness;
    MainScreen* title = nullptr;
    // Points to the current panel and is replaced by reopen(). The recording callbacks read it
    // when they are called, so they look at the newest panel.
    SettingScreen* settings = nullptr;
    // What reached the review prompt and the host, and whether the video backdrop was parked then.
    std::vector<std::string> events;

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        // These globals outlive a single test, and one test switches the music off, so they are
        // set to a known state here and again in TearDown.
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        GameServices::setReviewPrompt(std::make_unique<RecordingReviewPrompt>(
            [this](bool force) { events.push_back(std::string(force ? "rate forced" : "rate") + backdropState()); }));
        auto glue = std::make_unique<engine::InProcessHostGlue>();
        // The signature stands for one string argument and no result. at(0) throws if the call
        // arrives without its argument, so such a call cannot pass unnoticed.
        glue->registerVoid("OpenURL", "(Ljava/lang/String;)V", [this](const std::vector<std::string>& args) {
            events.push_back("url " + args.at(0) + backdropState());
        });
        engine::HostGlue::setInstance(std::move(glue));

        harness.run(MainScreen::createScene());
        title = &runningScreen<MainScreen>();
        harness.advance(2.0f);
        reopen();
    }
    void TearDown() override {
        GameServices::setReviewPrompt(nullptr);
        engine::HostGlue::setInstance(nullptr);
        isMusicOn = isSoundOn = true;
    }

    // A fresh panel where the gate puts it after a right answer.
    void reopen() {
        // Null on the first call from SetUp. Later calls take the old panel out first, so that two
        // panels never share the tag.
        if (settings) settings->removeFromParent();
        settings = SettingScreen::create();
        ASSERT_NE(settings, nullptr);
        title->addChild(settings, kPopupZOrder, kPopupTag);
        // One frame lets the new panel settle before the records are cleared, so what they hold
        // afterwards belongs to the test's own touches.
        harness.step();
        harness.audio().clear();
        harness.logs().clear();
        events.clear();
    }
    // Called from inside the callbacks, so it tells where the backdrop was at that moment. A tap
    // that hits both rate and how-to-play must log "(parked)" although the backdrop is shown
    // afterwards, which proves that rate acts first.
    std::string backdropState() const {
        return settings->videoBackdrop()->getPosition() == kParked ? " (parked)" : " (shown)";
    }
    int clicks() {
        int n = 0;
        for (const std::string& file : harness.audio().effectFiles()) n += file == "btn.mp3";
        return n;
    }
    // Game time until the video reports its end (a generous bound, never reached when it works).
    bool playUntilCompleted() {
        // The bound is 1800 frames. The whole log is searched, so an older COMPLETED line would
        // end the wait at once; reopen() clears the log for that reason.
        for (int frame = 0; frame < 30 * 60; ++frame) {
            if (harness.logs().contains("videoEventCallback: COMPLETED")) return true;
            harness.step();
        }
        return false;
    }
};

using Button = engine::Sprite* (SettingScreen::*)() const;

struct TapCase {
    const char* name;
    Button at;        // the button tapped in its middle; nullptr: the window's corner, outside every button
    Button laidOver;  // moved over the how-to-play button first, or nullptr
    std::vector<std::string> events;
    bool video;
    // One click for each button the tap hits: a point where two buttons overlap expects 2, a point
    // outside them 0.
    int clicks;
};

// The panel keeps its buttons apart. Lying over each other (as a panel laid out anew might bring
// them), they are still tested independently: one tap there triggers both, in their order.
const TapCase kTaps[] = {
    {"rate and how-to-play",
     &SettingScreen::howToPlayButton,
     &SettingScreen::rateButton,
     {"rate forced (parked)"},
     true,
     2},
    {"more apps and how-to-play",
     &SettingScreen::howToPlayButton,
     &SettingScreen::moreAppsButton,
     {"url " VERDALO_MORE_APPS_URL " (parked)"},
     true,
     2},
    {"rate alone", &SettingScreen::rateButton, nullptr, {"rate forced (parked)"}, false, 1},
    {"more apps alone", &SettingScreen::moreAppsButton, nullptr, {"url " VERDALO_MORE_APPS_URL " (parked)"}, false, 1},
    {"how-to-play alone", &SettingScreen::howToPlayButton, nullptr, {}, true, 1},
    {"outside every button", nullptr, nullptr, {}, false, 0},
};

TEST_F(Settings, ButtonsActIndependentlyInTheirOrder) {
    for (const TapCase& tap : kTaps) {
        SCOPED_TRACE(tap.name);
        reopen();
        if (tap.laidOver) (settings->*tap.laidOver)()->setPosition(settings->howToPlayButton()->getPosition());
        const engine::Vec2 point = tap.at ? onScreen((settings->*tap.at)()) : engine::Vec2(2, 2);
        harness.tap(point);
        EXPECT_EQ(events, tap.events);
        EXPECT_EQ(clicks(), tap.clicks);
        EXPECT_EQ(settings->videoBackdrop()->getPosition(), tap.video ? engine::Vec2(0, 0) : kParked);
        EXPECT_EQ(settings->videoPlayer() != nullptr, tap.video);
        EXPECT_TRUE(harness.logs().contains(engine::stringFormat("Vec2(%.0f,%.0f)", point.x, point.y)));
        EXPECT_EQ(title->getChildByTag(kPopupTag), settings);
    }
}

TEST_F(Settings, TheMoreAppsLinkIsLoggedBeforeTheHostOpensIt) {
    harness.tap(onScreen(settings->moreAppsButton()));
    EXPECT_TRUE(harness.logs().contains(std::string("OpenURL, str : ") + VERDALO_MORE_APPS_URL));
    // Searching backwards from index 0 can match only at the very start, so a result of 0 means
    // the link begins with https.
    EXPECT_EQ(std::string(VERDALO_MORE_APPS_URL).rfind("https://", 0), 0u);
}

TEST_F(Settings, CloseRemovesThePanelAfterAThirdOfASecondAndTheTitleRespondsAgain) {
    harness.tap(onScreen(settings->closeButton()));
    EXPECT_EQ(clicks(), 1);
    // The two checks enclose the delay of about 0.333 s: the panel is still there after 0.25 s and
    // gone after 0.35 s.
    harness.advance(0.25f);
    EXPECT_EQ(title->getChildByTag(kPopupTag), settings);
    harness.advance(0.1f);
    EXPECT_EQ(title->getChildByTag(kPopupTag), nullptr);

    harness.tap(onScreen(title->musicButton()));
    // SetUp switched the music on, so a single tap that reaches the title turns it off.
    EXPECT_FALSE(isMusicOn);
}

TEST_F(Settings, TheHowToPlayVideoPlaysOverItsBackdropAndParksItWhenComplete) {
    harness.tap(onScreen(settings->howToPlayButton()));
    engine::ui::VideoPlayer* player = settings->videoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getParent(), settings);
    // The player must be drawn above the backdrop, or the black picture would cover the video.
    EXPECT_GT(player->getLocalZOrder(), settings->videoBackdrop()->getLocalZOrder());
    EXPECT_EQ(player->getFileName(), "help_video.mp4");
    EXPECT_EQ(player->getContentSize(), harness.windowSize());
    EXPECT_TRUE(player->isKeepAspectRatioEnabled());
    EXPECT_FALSE(player->isTouchEnabled());
    harness.advance(2.0f);
    EXPECT_TRUE(harness.logs().contains("videoEventCallback: PLAYING"));
    harness.saveForInspection(harness.screenshot(), "settings_video");

    ASSERT_TRUE(playUntilCompleted());
    EXPECT_EQ(settings->videoBackdrop()->getPosition(), kParked);
    // The panel lets go of its player as soon as the video ends, though the node itself is still
    // in the tree. Do not use the saved player pointer once that node has left.
    EXPECT_EQ(settings->videoPlayer(), nullptr);
    harness.advance(0.9f);
    EXPECT_TRUE(holdsVideoPlayer(settings));  // it leaves 1 s after the end
    harness.advance(0.2f);
    EXPECT_FALSE(holdsVideoPlayer(settings));

    // The panel works as before, and the title screen is still blocked under it.
    harness.tap(onScreen(settings->rateButton()));
    EXPECT_EQ(events, std::vector<std::string>{"rate forced (parked)"});
    harness.tap(onScreen(title->musicButton()));
    // Still on, because the panel keeps the tap from the title. The same tap after closing the
    // panel does switch it off.
    EXPECT_TRUE(isMusicOn);
}

TEST_F(Settings, ClosingWhileTheVideoPlaysTakesPanelAndVideoAway) {
    harness.tap(onScreen(settings->howToPlayButton()));
    ASSERT_NE(settings->videoPlayer(), nullptr);
    harness.advance(0.5f);
    // The button has to work while the video fills the window, which relies on the player not
    // taking touches.
    harness.tap(onScreen(settings->closeButton()));
    harness.advance(0.25f);
    // Asked of the title and not of the panel, because the panel itself is gone by the last check
    // and must not be used then.
    EXPECT_TRUE(holdsVideoPlayer(title));
    harness.advance(0.1f);
    EXPECT_EQ(title->getChildByTag(kPopupTag), nullptr);
    EXPECT_FALSE(holdsVideoPlayer(title));
}

// At 1024 x 768 every button shows at its own size, the close button at its own; each carries tag 0.
TEST_F(Settings, EveryButtonShowsAtOneSize) {
    for (const engine::Sprite* button :
         {settings->howToPlayButton(), settings->rateButton(), settings->moreAppsButton(), settings->lockButton(),
          settings->quitButton(), settings->languageButton(), settings->childrenButton(),
          settings->earlierParksButton(), settings->playTimeButton(), settings->closeButton()}) {
        const float size = button == settings->closeButton() ? SettingScreen::kCloseSize : SettingScreen::kButtonSize;
        EXPECT_NEAR(testing_support::windowBox(button).size.width, size, 0.01f);
        EXPECT_EQ(button->getTag(), 0);
    }
    EXPECT_EQ(settings->videoBackdrop()->getLocalZOrder(), 999);
    harness.saveForInspection(harness.screenshot(), "settings_screen");
}

}  // namespace
