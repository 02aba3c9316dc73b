// The child lock: the grown-ups' panel turns it on and off (kept in the store), and while it is on
// the window's close request opens the parental gate over whatever screen is up, which then stands
// still under it; only the right answer and the panel's Quit end the game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "ChildLock.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/scene/Label.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SettingScreen.h"

namespace {

using park_touching::enterPark;
using testing_support::onScreen;
using testing_support::screenIfRunning;
using testing_support::Harness;

// The answer from the question the gate shows.
int answerOf(const PopUpScene* gate) {
    // The operands come from the label text, so the answer follows whatever question is on show.
    // Any sign other than "+" counts as multiplication: with 3 and 4 on the labels, "+" gives 7
    // and anything else gives 12.
    const int a = std::atoi(gate->firstOperandLabel()->getString().c_str());
    const int b = std::atoi(gate->secondOperandLabel()->getString().c_str());
    return gate->operatorLabel()->getString() == "+" ? a + b : a * b;
}

// Splits the answer into digit keys, tens first, and ends with Enter: 42 gives Digit4, Digit2,
// Enter, and 7 gives Digit7, Enter. Works for 0 to 99 only, since 100 would step ten past Digit0,
// and it relies on the digit keys being consecutive in the enum.
std::vector<engine::Key> keysFor(int answer) {
    std::vector<engine::Key> keys;
    if (answer >= 10) keys.push_back(engine::Key(int(engine::Key::Digit0) + answer / 10));
    keys.push_back(engine::Key(int(engine::Key::Digit0) + answer % 10));
    keys.push_back(engine::Key::Enter);
    return keys;
}

class ChildLockTest : public ::testing::Test {
protected:
    Harness harness;
    AppDelegate* app = nullptr;
    std::vector<bool> told;  // what the lock's listener heard

    void SetUp() override {
        // These are globals, so they are set again for each test rather than inherited from the
        // one before.
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        PopUpScene::forgetWrongAnswers();
        app = createApplication();
        // The listener holds a pointer to this fixture, so it must not outlive it; TearDown takes
        // it off again.
        ChildLock::setListener([this](bool locked) { told.push_back(locked); });
    }
    void TearDown() override {
        // Comes first, while the fixture and its list still exist, so nothing that happens while
        // the app is destroyed can reach the list.
        ChildLock::setListener(nullptr);
        destroyApplication();
    }

    // A gate lying over a screen is not what comes back here: the loading test still gets the
    // LoadingScreen while its gate is open.
    engine::Layer* screen() const { return ChildLock::screenUp(); }
    // The keys are worked out once, before the first press, so changes to the labels while typing
    // don't matter. The pause after each key, Enter included, gives the gate time to act.
    // Afterwards the panel has taken the gate's place, so callers look it up by tag and leave the
    // gate pointer alone.
    void answerRight(PopUpScene* gate) {
        for (engine::Key key : keysFor(answerOf(gate))) {
            app->applicationKeyPressed(key);
            harness.advance(0.45f);
        }
    }
    // Gives null when some other screen is up after the two seconds.
    MainScreen* runTitle() {
        harness.run(MainScreen::createScene());
        harness.advance(2.0f);
        return dynamic_cast<MainScreen*>(screen());
    }
};

TEST_F(ChildLockTest, ThePanelLocksAndUnlocksAndTheStoreKeepsIt) {
    MainScreen* title = runTitle();
    ASSERT_NE(title, nullptr);
    SettingScreen* settings = SettingScreen::create();
    // The panel is hung up directly, without passing a gate, under the same tag a gate would use.
    title->addChild(settings, kPopupZOrder, kPopupTag);
    EXPECT_EQ(settings->lockCaption()->getString(), "Lock");

    harness.audio().clear();
    harness.tap(onScreen(settings->lockButton()));
    EXPECT_TRUE(ChildLock::isLocked());
    EXPECT_EQ(settings->lockCaption()->getString(), "Unlock");
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    harness.reopenStore();
    EXPECT_TRUE(ChildLock::isLocked()) << "kept for the next start";
    // The default is false, so true here can only come from a value that was written under the
    // key.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ChildLock", false));

    harness.tap(onScreen(settings->lockButton()));  // during its pulse: nothing
    EXPECT_TRUE(ChildLock::isLocked());
    // Lets the pulse run out, so that the next tap counts.
    harness.advance(0.5f);
    harness.tap(onScreen(settings->lockButton()));
    EXPECT_FALSE(ChildLock::isLocked());
    EXPECT_EQ(settings->lockCaption()->getString(), "Lock");
    // Two entries for three taps: the one during the pulse told the listener nothing, and neither
    // did reopening the store.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // A panel opened while locked offers to unlock.
    ChildLock::setLocked(true);
    EXPECT_EQ(SettingScreen::create()->lockCaption()->getString(), "Unlock");
}

TEST_F(ChildLockTest, UnlockedTheCloseButtonEndsTheGameAtOnce) {
    MainScreen* title = runTitle();
    EXPECT_TRUE(app->applicationShouldClose());
    EXPECT_EQ(title->getChildByTag(kPopupTag), nullptr);
}

TEST_F(ChildLockTest, LockedACloseRequestOnTheTitleOpensOneGateAndTheRightAnswerLeadsToQuit) {
    ChildLock::setLocked(true);
    MainScreen* title = runTitle();
    // Drops the sounds made on the way to the title, so the list below holds the gate's alone.
    harness.audio().clear();
    EXPECT_FALSE(app->applicationShouldClose());
    auto* gate = dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->getLocalZOrder(), kPopupZOrder);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"popup_in.mp3"});
    EXPECT_FALSE(app->applicationShouldClose());
    int gates = 0;
    // Counts by type over all children, because a lookup by tag gives back one node and would not
    // show a second gate.
    for (const engine::Node* child : title->getChildren()) gates += dynamic_cast<const PopUpScene*>(child) != nullptr;
    EXPECT_EQ(gates, 1) << "a second request opens no second gate";

    answerRight(gate);
    // The same tag now has to find the panel; the cast gives null if the gate were still there.
    auto* settings = dynamic_cast<SettingScreen*>(title->getChildByTag(kPopupTag));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(app->applicationShouldClose()) << "the panel is already open: nothing more";
    EXPECT_FALSE(app->isQuitRequested());
    harness.tap(onScreen(settings->quitButton()));
    EXPECT_TRUE(app->isQuitRequested());
    EXPECT_TRUE(harness.logs().contains("Grown-ups' panel: quit"));
    EXPECT_TRUE(ChildLock::isLocked()) << "quitting leaves the lock on for the next start";
}

// Over the park the gate takes the park's popup tag: nothing of the park answers a finger then,
// and after the panel is closed it answers again.
TEST_F(ChildLockTest, LockedACloseRequestInTheParkOpensTheGateOverThePark) {
    ChildLock::setLocked(true);
    PlayArea* park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    engine::Sprite* swing = park->parkSprite({19, 1});
    // A point that lies on the swing and no other sprite, so a tap there can only mean category
    // 19.
    const std::optional<engine::Vec2> onSwing = park_touching::pointOnlyOn(park, swing);
    ASSERT_TRUE(onSwing.has_value());

    EXPECT_FALSE(app->applicationShouldClose());
    auto* gate = dynamic_cast<PopUpScene*>(park->getChildByTag(kParkPopupTag));
    ASSERT_NE(gate, nullptr);
    // Both taps would show if they got through: the first would select category 19, the second
    // would leave the park.
    harness.tap(*onSwing);
    harness.tap(onScreen(park->getBackItem()));
    harness.step();
    EXPECT_EQ(park->getSelectedCategory(), 0);
    EXPECT_EQ(screenIfRunning<PlayArea>(), park);

    answerRight(gate);
    auto* settings = dynamic_cast<SettingScreen*>(park->getChildByTag(kParkPopupTag));
    ASSERT_NE(settings, nullptr) << "the panel takes the gate's place over the park";
    harness.tap(*onSwing);
    EXPECT_EQ(park->getSelectedCategory(), 0);

    harness.tap(onScreen(settings->closeButton()));
    harness.advance(0.5f);
    EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr);
    // The same point as before now selects the swing, which shows that the earlier zeros came from
    // the popup and not from a tap that missed.
    harness.tap(*onSwing);
    EXPECT_EQ(park->getSelectedCategory(), 19);
}

// The loading screen and the splash move on by themselves; a grown-up at the gate holds them.
TEST_F(ChildLockTest, TheLoadingScreenWaitsForTheGrownUpAndTheGateFollowsAFade) {
    ChildLock::setLocked(true);
    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    harness.run(LoadingScreen::createScene());
    EXPECT_FALSE(app->applicationShouldClose());
    PopUpScene* gate = ChildLock::gateUp();
    ASSERT_NE(gate, nullptr);
    // Three seconds pass without leaving the screen, while one second is enough to reach the park
    // once the gate is closed below. So it is the gate that holds the loading.
    harness.advance(3.0f);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(screen()), nullptr) << "still loading while the gate is open";
    EXPECT_EQ(ChildLock::gateUp(), gate);

    // Closing the gate without an answer neither quits nor opens the panel; the game just carries
    // on.
    harness.tap(onScreen(gate->closeButton()));
    harness.advance(1.0f);
    PlayArea* park = screenIfRunning<PlayArea>();
    ASSERT_NE(park, nullptr);

    // During the fade back to the title, the gate goes over the title it leads to.
    harness.tap(onScreen(park->getBackItem()));
    // Short enough to land inside the fade; the assertion below stops the test if the fade is not
    // running.
    harness.advance(0.1f);
    ASSERT_TRUE(engine::Director::getInstance()->getRunningScene()->isTransition());
    EXPECT_FALSE(app->applicationShouldClose());
    // Lets the fade finish, so that the title is the screen up when the gate is looked for on it.
    harness.advance(1.0f);
    auto* title = dynamic_cast<MainScreen*>(screen());
    ASSERT_NE(title, nullptr);
    EXPECT_NE(dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag)), nullptr);
}

}  // namespace
