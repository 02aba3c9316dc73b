// Play time on the engine's clock (the harness's fixed frames) and a wall clock of the test's own:
// the day's count through restarts, new days and clocks turned back and forth; the limit reached
// in the middle of a drag (the drag ends, then the park rests); the resting park, which answers a
// tap only with a soft sound; the gate, which leaves it for ten more minutes or quits; the child
// lock, which keeps it; and the rest coming from the title at a start with the time used up.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "ChildLock.h"
#include "GameConstants.h"
#include "Globals.h"
#include "PlayTime.h"
#include "children/Family.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "park/PanZoomLayer.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/DuskLayer.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/RestChoice.h"

namespace {

using engine::AudioCallKind;
using park_touching::enterPark;
using park_touching::sliderPoint;
using testing_support::Harness;
using testing_support::onScreen;

// In seconds, the unit of the wall clock below.
constexpr long long kHour = 3600, kDay = 24 * kHour;
// 10 March 2027, 12:00 UTC; the tests run on UTC.
constexpr long long kNoon = 1804680000;

// The child whose time is counted; the play time calls in these tests ask about this one.
const children::Animal& child() { return children::currentChild(); }

// Fetched anew at each call, so no test holds on to a store from before a restart.
engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

// The day as one number in the form the store keeps under "PlayDay": for the first noon, 127 +
// 1900, 2 + 1 and 10 give 20270310.
int localDayOf(long long seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A wall clock the test turns; UTC, so that a day is a day whatever the machine's zone.
class PlayTimeTest : public ::testing::Test {
protected:
    Harness harness;
    // The clock reads this member each time it is asked, so a test moves time simply by assigning
    // to it. Playing frames does not move it.
    long long now = kNoon;

    void SetUp() override {
        // The zone is set before any date is worked out, and tzset is called because localtime_r
        // need not look at TZ by itself.
        setenv("TZ", "UTC", 1);
        tzset();
        PlayTime::forget();
        // The clock captures this fixture, so TearDown has to take it away again before the
        // fixture is gone.
        PlayTime::setWallClock([this] { return now; });
    }
    void TearDown() override {
        // Counting stops before the clock is removed, and what is still held in memory is dropped
        // last, so the next test begins from its own store.
        PlayTime::stop();
        PlayTime::setWallClock(nullptr);
        PlayTime::forget();
    }
    // The game closes and starts again.
    void restart() {
        // The order matters: the held count is written first, then the store is reopened, then the
        // memory is dropped. The next question can thus be answered only from what was written.
        PlayTime::save();
        harness.reopenStore();
        PlayTime::forget();
    }
    // What an earlier visit today left: `played` seconds against a limit of `limit` minutes.
    void storeToday(int played, int limit) {
        // The held state is dropped so that the next question reads these values. The day must be
        // today's, or the seconds would count as an earlier day's and start again from nothing.
        // "PlaySeenAt" is in minutes, unlike the clock.
        PlayTime::forget();
        store().save(engine::UserDefault::Changes()
                         .setInteger("PlayLimit", limit)
                         .setInteger("PlayedSeconds", played)
                         .setInteger("PlayExtraMinutes", 0)
                         .setInteger("PlayDay", localDayOf(now))
                         .setInteger("PlaySeenAt", int(now / 60)));
    }
};

// The day moves forward only. With the clock turned back a day, 300 seconds stay and 40 more are
// added to them; a day that was already started, left and reached again goes on from its 100
// seconds and does not start anew.
TEST_F(PlayTimeTest, TheDaysCountKeepsThroughRestartsAndStartsAgainOnlyOnALaterDay) {
    struct Step {
        // Measured from the first noon in every step, not from the step before, so a smaller
        // number than the last one turns the clock back.
        long long clock;  // seconds after the first noon
        bool restart;
        float play;    // seconds played after the clock is set
        int expected;  // today's count then
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a restart the same day keeps the count", {{0, false, 120, 120}, {3 * kHour, true, 60, 180}}},
        {"the next day starts from nothing", {{0, false, 300, 300}, {kDay, true, 0, 0}, {kDay, false, 30, 30}}},
        {"a clock set back gives no time",
         {{0, false, 300, 300}, {-2 * kHour, false, 60, 360}, {-kDay, true, 0, 360}, {-kDay, false, 40, 400}}},
        {"forward and back again starts one new day, not two",
         {{0, false, 300, 300},
          {kDay, false, 100, 100},
          {10 * 60, true, 0, 100},
          {kDay + kHour, true, 50, 150},
          {2 * kDay, false, 0, 0}}},
        {"a restart the next day after a clock set back starts it",
         {{0, false, 300, 300}, {-kDay, true, 20, 320}, {kDay, true, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit is set because without one the count is not written and would be lost at the
        // restarts. The zeros wipe what the case before left.
        store().save(engine::UserDefault::Changes()
                         .setInteger("PlayLimit", 60)
                         .setInteger("PlayedSeconds", 0)
                         .setInteger("PlayDay", 0)
                         .setInteger("PlaySeenAt", 0)
                         .setInteger("PlayExtraMinutes", 0));
        PlayTime::forget();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // The clock is turned before the restart, so both the save on closing and the new
            // start happen at the new time.
            now = kNoon + step.clock;
            if (step.restart) restart();
            PlayTime::count(child(), step.play);
            EXPECT_EQ(PlayTime::playedSeconds(child()), step.expected) << "step " << i;
        }
        // One more restart with the clock unmoved: the last count must have reached the store, not
        // just memory.
        restart();
        EXPECT_EQ(PlayTime::playedSeconds(child()), c.steps.back().expected) << "after the last restart";
    }
}

// The length is three times the save interval, so a periodic save would have had its chance to
// write. Setting a limit is what makes the count lasting, including the 30 seconds played before
// it was set.
TEST_F(PlayTimeTest, WithoutALimitTheCountIsOnlyHeldWhileTheGameRuns) {
    PlayTime::count(child(), 3 * PlayTime::kSaveEverySeconds);
    EXPECT_EQ(PlayTime::playedSeconds(child()), int(3 * PlayTime::kSaveEverySeconds));
    restart();
    // The default of -1 tells a missing key from a stored zero.
    EXPECT_EQ(store().getIntegerForKey("PlayedSeconds", -1), -1) << "nothing written";
    EXPECT_EQ(PlayTime::playedSeconds(child()), 0);
    PlayTime::count(child(), 30);
    ASSERT_TRUE(PlayTime::setLimitMinutes(child(), 20));
    restart();
    EXPECT_EQ(PlayTime::playedSeconds(child()), 30) << "the day's count from the time the limit was set";
}

TEST_F(PlayTimeTest, ExtraMinutesAreTodaysAndTheLimitReadsAsAChoice) {
    // 700 seconds against ten minutes is 100 too many, so the time is over until the extra minutes
    // are added to the limit.
    storeToday(700, 10);
    EXPECT_TRUE(PlayTime::isOver(child()));
    PlayTime::giveExtraMinutes(child());
    EXPECT_FALSE(PlayTime::isOver(child()));
    restart();
    EXPECT_EQ(PlayTime::extraMinutes(child()), PlayTime::kExtraMinutes) << "kept for the day";
    now += kDay;
    EXPECT_EQ(PlayTime::extraMinutes(child()), 0) << "gone the next day";

    struct Stored {
        int value, reads;
    };
    // Stored values that are no choice go up to the next one, 11 to 15 and 46 to 60. Negative ones
    // read as 0, which is no limit, and those above the largest choice read as 60.
    for (const Stored& stored : {Stored{-5, 0}, {0, 0}, {10, 10}, {11, 15}, {46, 60}, {60, 60}, {1000, 60}}) {
        // Written straight into the store, past the check in setLimitMinutes, then forgotten so
        // that the value is read again.
        store().setIntegerForKey("PlayLimit", stored.value);
        PlayTime::forget();
        EXPECT_EQ(PlayTime::limitMinutes(child()), stored.reads) << stored.value;
        EXPECT_EQ(PlayTime::limitMinutes(child()), stored.reads) << "read once: " << stored.value;
    }
    EXPECT_FALSE(PlayTime::setLimitMinutes(child(), 12));
    // The loop's last raw value is still there: neither reading it as 60 nor the refused 12 wrote
    // anything.
    EXPECT_EQ(store().getIntegerForKey("PlayLimit", 0), 1000) << "a limit that is no choice is not kept";
    for (int limit : PlayTime::kLimitChoices) {
        EXPECT_TRUE(PlayTime::setLimitMinutes(child(), limit));
        EXPECT_EQ(PlayTime::limitMinutes(child()), limit);
    }
}

// The game's frames drive the count and the rest, as they do in the game.
class RestingPark : public PlayTimeTest {
protected:
    PlayArea* park = nullptr;
    AppDelegate* app = nullptr;

    void SetUp() override {
        // The base comes first, so the test's clock is in place before the application exists.
        PlayTimeTest::SetUp();
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        // Wrong answers are kept outside the gate itself, so those of another test could otherwise
        // affect this one.
        PopUpScene::forgetWrongAnswers();
        app = createApplication();
    }
    void TearDown() override {
        // The lock outlives the park, so it is opened here for the tests that follow. The
        // application goes before the clock it may still ask.
        ChildLock::setLocked(false);
        destroyApplication();
        PlayTimeTest::TearDown();
    }
    // The park with `left` seconds of a ten-minute limit left.
    void playInThePark(float left) {
        // The time left is cut to whole seconds: 1 stores 599 of 600, while 0.5 stores 600, a
        // limit already reached. Counting starts after the park is entered, so the way in uses
        // none of it.
        storeToday(600 - int(left), 10);
        park = enterPark(harness);
        PlayTime::start();
    }
    // Brings the park to its settled rest, with the fade over and the sounds cleared, so a test
    // hears only what its own touches cause. A failed ASSERT here leaves this helper but not the
    // calling test.
    void restNow() {
        playInThePark(0.5f);
        harness.advance(1);
        ASSERT_TRUE(park->isAtDusk());
        harness.advance(DuskLayer::kFadeSeconds);
        harness.audio().clear();
    }
    // Taps the button on the dusk layer as a parent would and returns the gate now up, or null if
    // none opened, which the caller has to check.
    PopUpScene* openGateFromTheDusk() {
        harness.tap(onScreen(park->getDuskLayer()->parentsButton()));
        return ChildLock::gateUp();
    }
    // Solves the sum from the labels, taking any sign but "+" as multiplication, and types it
    // digit by digit: 56 is keyed as 5, 6 and Enter. It handles answers up to 99 and needs a gate
    // that is not null.
    void answerRight(PopUpScene* gate) {
        const int a = std::atoi(gate->firstOperandLabel()->getString().c_str());
        const int b = std::atoi(gate->secondOperandLabel()->getString().c_str());
        const int answer = gate->operatorLabel()->getString() == "+" ? a + b : a * b;
        if (answer >= 10) gate->keyPressed(engine::Key(int(engine::Key::Digit0) + answer / 10));
        gate->keyPressed(engine::Key(int(engine::Key::Digit0) + answer % 10));
        gate->keyPressed(engine::Key::Enter);
        // Time for the gate to go and the choice to take its place before the caller looks for it.
        harness.advance(0.2f);
    }
    // Looks through the children of the current park by type and returns the first match, or null
    // once the choice is closed.
    RestChoice* choiceUp() const {
        for (engine::Node* child : park->getChildren())
            if (auto* choice = dynamic_cast<RestChoice*>(child)) return choice;
        return nullptr;
    }
};

// Each case goes through the same stages: the limit passes with the finger down and the rest is
// only due, the drag runs to its end, and the rest starts within two frames of the finger lifting.
TEST_F(RestingPark, TheLimitReachedMidDragEndsTheDragThenTheParkRests) {
    struct Case {
        const char* name;
        bool slider;
    };
    for (const Case& c : {Case{"the hue slider", true}, Case{"the map", false}}) {
        SCOPED_TRACE(c.name);
        playInThePark(1);
        engine::Vec2 from(512, 300), to(300, 450);
        if (c.slider) {
            park->openPicker(28);
            // This wait uses 0.6 s of the one second left, so the limit still falls within the
            // drag that follows.
            harness.advance(0.6f);
            from = sliderPoint(park->getHueSlider(), 0);
            to = sliderPoint(park->getHueSlider(), 80);
        } else {
            park->getPanZoomLayer()->setScale(2);  // unzoomed, this window shows the whole ground
            harness.step();
        }
        const engine::Vec2 mapBefore = park->getPanZoomLayer()->getPosition();
        harness.touchDown(from);
        for (int i = 1; i <= 120; ++i) {  // two seconds, the limit passed after one
            // The path is split into 240 parts over both loops: the first 120 frames reach its
            // middle, the rest its end, so half of the movement comes after the limit.
            harness.touchMove(from + (to - from) * (float(i) / 240));
            harness.step();
        }
        EXPECT_EQ(PlayTime::phase(), PlayTime::Phase::Due);
        EXPECT_FALSE(park->isAtDusk()) << "not while the finger is down";
        // A second finger now starts nothing: not the back button.
        harness.touchDown(onScreen(park->getBackItem()), 1);
        harness.step();
        harness.touchUp(onScreen(park->getBackItem()), 1);
        EXPECT_EQ(testing_support::screenIfRunning<PlayArea>(), park);
        // Goes on from the middle. The slider reaches 80 only if these late moves are still
        // followed.
        for (int i = 121; i <= 240; ++i) {
            harness.touchMove(from + (to - from) * (float(i) / 240));
            harness.step();
        }
        harness.touchUp(to);
        if (c.slider)
            EXPECT_EQ(NativeInterface::GetHUEPercentage(28), 80.0f) << "the drag went on to its end, saved";
        else
            EXPECT_GT(park->getPanZoomLayer()->getPosition().distance(mapBefore), 100) << "the map followed";
        harness.step(2);
        EXPECT_TRUE(park->isAtDusk());
        EXPECT_EQ(PlayTime::phase(), PlayTime::Phase::Resting);
        // At least 600, not exactly, because the count ran on while the drag held the rest back.
        EXPECT_GE(store().getIntegerForKey("PlayedSeconds", 0), 600) << "saved at the rest";
        harness.advance(DuskLayer::kFadeSeconds + 0.1f);
        EXPECT_EQ(park->getLayerMap()->getColor(), engine::Color3B(170, 164, 214));
        EXPECT_EQ(harness.audio().currentMusic(), "") << "the music faded out";
        EXPECT_FALSE(park->getBackItem()->isVisible());
        // Ends this case's counting, so that the next one can enter a new park and start afresh.
        PlayTime::stop();
    }
}

// Nothing of the park may answer: the taps fall on a tree and on the places of two buttons, and
// must open no picker, reset nothing and leave no screen.
TEST_F(RestingPark, ATapOnTheRestingParkOnlyPlaysASoftSound) {
    restNow();
    std::vector<int> variants;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) variants.push_back(NativeInterface::GetItemNumber(c));
    struct Tap {
        engine::Vec2 at;
        float waitAfter;
    };
    // Four taps give three sounds, because the second comes just 0.1 s after the first and falls
    // into the quiet time after a sound.
    const Tap taps[] = {
        {onScreen(park->parkSprite({28, 1})), 0.1f},  // a tree, and again at once: one sound
        {onScreen(park->parkSprite({28, 1})), 1.0f},  //
        {onScreen(park->getResetButton()), 1.0f},     // where reset stood
        {onScreen(park->getBackItem()), 1.0f},        // where back stood
    };
    for (const Tap& tap : taps) {
        harness.tap(tap.at);
        harness.advance(tap.waitAfter);
    }
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>(3, DuskLayer::kTapSound));
    EXPECT_EQ(testing_support::screenIfRunning<PlayArea>(), park);
    EXPECT_TRUE(park->isAtDusk());
    EXPECT_FALSE(park->isPickerOpen());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c)
        EXPECT_EQ(NativeInterface::GetItemNumber(c), variants[size_t(c - 1)]) << c;
    harness.advance(60);
    EXPECT_TRUE(park->isAtDusk()) << "the rest lasts";
}

// Each answer gets its own round with a new rest and a new application, since the quit request of
// one round would otherwise stay set.
TEST_F(RestingPark, TheGateLeavesItForTenMoreMinutesOrToQuit) {
    enum class Answer { TenMore, Close, Quit };
    for (Answer answer : {Answer::TenMore, Answer::Close, Answer::Quit}) {
        SCOPED_TRACE(int(answer));
        PopUpScene::forgetWrongAnswers();
        // Also sets the stored extra minutes back to zero, so the ten given in one round do not
        // lengthen the next.
        restNow();
        PopUpScene* gate = openGateFromTheDusk();
        ASSERT_NE(gate, nullptr);
        answerRight(gate);
        RestChoice* choice = choiceUp();
        ASSERT_NE(choice, nullptr) << "the right answer asks what next";
        EXPECT_EQ(ChildLock::gateUp(), nullptr);
        switch (answer) {
        case Answer::TenMore:
            harness.tap(onScreen(choice->moreButton()));
            harness.step(2);
            EXPECT_FALSE(park->isAtDusk());
            EXPECT_EQ(store().getIntegerForKey("PlayExtraMinutes", 0), PlayTime::kExtraMinutes);
            EXPECT_NE(harness.audio().currentMusic(), "") << "the park's music again";
            EXPECT_TRUE(park->getBackItem()->isVisible());
            // Checked from both sides of the limit: after nine and a half minutes the park is
            // still awake, and a minute later, at ten and a half, it rests.
            harness.advance(9.5f * 60);
            EXPECT_FALSE(park->isAtDusk());
            harness.advance(60);
            EXPECT_TRUE(park->isAtDusk()) << "and after ten minutes the rest again";
            break;
        // Closing decides nothing: the choice goes and the rest stays.
        case Answer::Close:
            harness.tap(onScreen(choice->closeButton()));
            harness.step(2);
            EXPECT_EQ(choiceUp(), nullptr);
            EXPECT_TRUE(park->isAtDusk());
            break;
        case Answer::Quit:
            harness.tap(onScreen(choice->quitButton()));
            EXPECT_TRUE(app->isQuitRequested());
            break;
        }
        PlayTime::stop();
        destroyApplication();
        app = createApplication();
    }
}

// With the lock on, a close request is refused and brings up the gate instead. Taking the gate
// away unanswered changes neither the rest nor the refusal to quit.
TEST_F(RestingPark, TheChildLockKeepsTheRestAndItsCloseRequestAsksTheGate) {
    restNow();
    EXPECT_TRUE(app->applicationShouldClose()) << "unlocked, closing the window ends the game";
    ChildLock::setLocked(true);
    EXPECT_FALSE(app->applicationShouldClose());
    PopUpScene* gate = ChildLock::gateUp();
    ASSERT_NE(gate, nullptr) << "the close request asks the gate";
    EXPECT_FALSE(app->applicationShouldClose()) << "one gate at a time";
    // Removed by hand, as a gate left without an answer. It also clears the way for the one opened
    // further down.
    gate->removeFromParent();
    harness.advance(30);
    EXPECT_TRUE(park->isAtDusk());
    EXPECT_FALSE(app->isQuitRequested());
    // The gate's right answer, opened by the close request, offers the same choice.
    answerRight(ChildLock::openGateOverScreen());
    EXPECT_NE(choiceUp(), nullptr);
}

// Here the time is used up before the game starts, so the title must give way to the park by
// itself, without a tap.
TEST_F(RestingPark, AStartWithTheTimeUsedUpRestsFromTheTitle) {
    storeToday(600, 10);
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    harness.run(MainScreen::createScene());
    PlayTime::start();
    harness.advance(2);
    // Looked up from the running scene, because this park was made by the game and the fixture's
    // own pointer is still null.
    PlayArea* resting = testing_support::screenIfRunning<PlayArea>();
    ASSERT_NE(resting, nullptr) << "the park at dusk took the title's place";
    EXPECT_TRUE(resting->isAtDusk());
    EXPECT_EQ(resting->getVideoPlayer(), nullptr) << "no help video at dusk";
    harness.advance(DuskLayer::kFadeSeconds + 0.1f);
    EXPECT_EQ(harness.audio().currentMusic(), "");
    harness.saveForInspection(harness.screenshot(), "resting_park");
}

}  // namespace
