// The parental gate on the title screen: the question from the shared generator, the keypad,
// right and wrong answers, the two-digit limit, closing, and what lies underneath.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "ChildLock.h"
#include "DesignFrame.h"
#include "GameConstants.h"
#include "GateRest.h"
#include "Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SettingScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

using testing_support::Harness;

namespace {

using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::screenIfRunning;

// The numbers are positions on the keypad, not digits typed: the 0 key is button 10, although the
// button itself carries tag 0.
constexpr int kZeroKey = 10, kClearKey = 11, kSubmitKey = 12;

// A seed of the shared generator whose first draws are a, then b (both in 2..9), then op (1..2).
uint32_t seedGiving(int a, int b, int op) {
    // The search has no upper bound, so a triple outside the ranges would never be found and the
    // call would not return. There are 8 × 8 × 2 = 128 possible triples, which keeps the search
    // short for the values used here.
    for (uint32_t seed = 1;; ++seed) {
        engine::seedRandom(seed);
        // The draws must use the same bounds and the same order as the gate itself. The
        // declarators are evaluated from left to right, so x is the first draw, y the second and z
        // the third. The generator is left three draws further on, so a caller has to seed it
        // again with the returned value.
        const int x = engine::randomInt(2, 9), y = engine::randomInt(2, 9), z = engine::randomInt(1, 2);
        if (x == a && y == b && z == op) return seed;
    }
}

class Gate : public ::testing::Test {
protected:
    Harness harness;
    // Borrowed from the running scene and valid only after SetUp has run it; the fixture does not
    // own it.
    MainScreen* title = nullptr;

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        PopUpScene::forgetWrongAnswers();
        harness.run(MainScreen::createScene());
        title = &runningScreen<MainScreen>();
        harness.advance(2.0f);  // every toggle has dropped in
    }
    void TearDown() override {
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        PopUpScene::forgetWrongAnswers();
        GateRest::setWallClock(nullptr);
    }

    // Compares whole lines, so the bare value "56" that a submit logs is not confused with a
    // longer line such as "CorrctAns = 56".
    bool hasLine(const std::string& line) {
        // The local copy gives begin and end one and the same container, even if lines() returns
        // by value.
        const auto lines = harness.logs().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The settings take the same tag once the gate is solved, so the cast matters: the result is
    // null both when the slot is empty and when it holds something other than a gate.
    PopUpScene* gate() const { return dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag)); }
    // Opens a gate with a known question by tapping the lock as a player would. Returns null when
    // the tap opens none, for example during a rest, so callers assert on the result before they
    // use it.
    PopUpScene* openGate(int a, int b, int op) {
        harness.advance(0.7f);  // the parents button reacts only when its last pulse is over
        // Seeded after the wait and directly before the tap, so that nothing drawn while time
        // passes can shift the question. The search has used up draws of the matching seed, and
        // seeding again rewinds to its first one.
        engine::seedRandom(seedGiving(a, b, op));
        // Cleared before the tap, so the log holds what the opening itself writes, including the
        // debug line with the answer.
        harness.logs().clear();
        harness.tap(onScreen(title->parentsButton()));
        // Cleared after the tap, unlike the log: the sounds of opening the gate are dropped and
        // later checks see only those of the keys.
        harness.audio().clear();
        return gate();
    }
    // Keys are keypad button numbers: 1 to 9, 10 for the 0 key, 11 clear, 12 submit. Each key
    // waits for the last one's pulse.
    void press(const std::vector<int>& keys) {
        for (int key : keys) {
            // The gate is looked up afresh for each key. A submit that takes the gate away must
            // therefore be the last key of the list, since there would be no gate to ask for the
            // next button.
            harness.tap(onScreen(gate()->keypadButton(key)));
            harness.advance(0.45f);
        }
    }
};

TEST_F(Gate, ShowsTheQuestionDrawnAThenBThenOp) {
    PopUpScene* quiz = openGate(7, 8, 2);
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->getLocalZOrder(), 999);
    EXPECT_EQ(quiz->firstOperandLabel()->getString(), "7");
    EXPECT_EQ(quiz->operatorLabel()->getString(), "*");
    EXPECT_EQ(quiz->secondOperandLabel()->getString(), "8");
    EXPECT_EQ(quiz->equalsLabel()->getString(), "=");
    EXPECT_EQ(quiz->answerLabel()->getString(), "");
    // The tag is the digit for buttons 1 to 9, and button 10 carries 0. Buttons 11 and 12 keep
    // their own numbers, so clear and submit cannot be mistaken for digits.
    for (int key = 1; key <= 12; ++key) EXPECT_EQ(quiz->keypadButton(key)->getTag(), key == kZeroKey ? 0 : key);
#ifdef NDEBUG
    // A child could read it there: only debug builds write the answer to the log.
    EXPECT_FALSE(harness.logs().contains("CorrctAns"));
#else
    EXPECT_TRUE(hasLine("CorrctAns = 56"));
#endif

    // The first gate has to go before the lock can be tapped again for the second question, where
    // op 1 must give a plus sign.
    harness.tap(onScreen(quiz->closeButton()));
    PopUpScene* sum = openGate(4, 5, 1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->operatorLabel()->getString(), "+");
}

// One typed answer and what must be seen of it: the text on screen, the number read from that
// text, the verdict and the sounds of the digit keys.
struct Entry {
    const char* name;
    int a, b, op;
    std::vector<int> keys;  // typed before the submit
    const char* shown;      // the answer text before the submit
    const char* logged;     // the value the submit reads
    bool right;
    std::vector<std::string> keySounds;  // besides the clicks
};

// Text and number differ in two rows: an empty answer is read as 0, and "09" as 9, which is right
// for 4 + 5. The order of rows matters, because wrong answers are counted across gates: at most
// two wrong rows stand next to each other, and a right one follows to reset the count. A third in
// a row would close the gate and start the rest.
const Entry kEntries[] = {
    {"right product", 7, 8, 2, {5, 6}, "56", "56", true, {"g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"digits swapped", 7, 8, 2, {6, 5}, "65", "65", false, {"g6_tap_6.mp3", "g6_tap_5.mp3"}},
    {"nothing typed", 7, 8, 2, {}, "", "0", false, {}},
    {"third digit ignored", 7, 8, 2, {5, 6, 7}, "56", "56", true, {"g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"cleared first",
     7,
     8,
     2,
     {9, kClearKey, 5, 6},
     "56",
     "56",
     true,
     {"g6_tap_9.mp3", "g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"zero then nine", 4, 5, 1, {kZeroKey, 9}, "09", "9", true, {"g6_tap_10.mp3", "g6_tap_9.mp3"}},
    {"right sum of two digits", 9, 8, 1, {1, 7}, "17", "17", true, {"g6_tap_1.mp3", "g6_tap_7.mp3"}},
    {"the product typed for a sum", 9, 8, 1, {7, 2}, "72", "72", false, {"g6_tap_7.mp3", "g6_tap_2.mp3"}},
    {"smallest sum", 2, 2, 1, {4}, "4", "4", true, {"g6_tap_4.mp3"}},
    {"largest product", 9, 9, 2, {8, 1}, "81", "81", true, {"g6_tap_8.mp3", "g6_tap_1.mp3"}},
};

TEST_F(Gate, OnlyTheRightAnswerOpensTheSettings) {
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        PopUpScene* quiz = openGate(entry.a, entry.b, entry.op);
        ASSERT_NE(quiz, nullptr);
        press(entry.keys);
        EXPECT_EQ(quiz->answerLabel()->getString(), entry.shown);
        std::vector<std::string> keySounds;
        // The click is shared by the keys and filtered out, which leaves the digit sounds in
        // typing order. An ignored third digit and the clear key add none.
        for (const std::string& file : harness.audio().effectFiles())
            if (file != "btn.mp3") keySounds.push_back(file);
        EXPECT_EQ(keySounds, entry.keySounds);

        harness.audio().clear();
        // Taken now because a right answer removes the gate, and its button can no longer be asked
        // for a position when the finger lifts.
        const engine::Vec2 submit = onScreen(quiz->keypadButton(kSubmitKey));
        // The touch is split into down and up to show that the answer is judged on the way down:
        // the log is checked before any frame has passed.
        harness.touchDown(submit);
        EXPECT_TRUE(hasLine(entry.logged));
        EXPECT_EQ(harness.logs().count("Ans IS Right"), entry.right ? 1 : 0);
        // One wrong submit writes this line twice, hence 2 and not 1.
        EXPECT_EQ(harness.logs().count("Wrong Ans"), entry.right ? 0 : 2);
        harness.step();  // a right answer takes the gate away here
        harness.touchUp(submit);
        harness.step();

        if (entry.right) {
            // The settings replace the gate under the same tag and at the same height. From here
            // on quiz must not be dereferenced, as the gate has been taken away.
            EXPECT_NE(dynamic_cast<SettingScreen*>(title->getChildByTag(kPopupTag)), nullptr);
            EXPECT_EQ(title->getChildByTag(kPopupTag)->getLocalZOrder(), 999);
            EXPECT_EQ(harness.audio().effectFiles(), (std::vector<std::string>{"btn.mp3", "popup_in.mp3"}));
            // Looks through every child, since a gate left behind under another tag would escape
            // the lookup by tag.
            for (engine::Node* child : title->getChildren()) EXPECT_EQ(dynamic_cast<PopUpScene*>(child), nullptr);
            // Frees the slot, so that the next row can open its gate from a bare title screen.
            title->removeChildByTag(kPopupTag);
        } else {
            // After a wrong answer the very same gate object stays, with its text emptied for
            // another try.
            EXPECT_EQ(gate(), quiz);
            EXPECT_EQ(quiz->answerLabel()->getString(), "");
            harness.tap(onScreen(quiz->closeButton()));
        }
        harness.step();
    }
}

// The questions a child can meet: whatever the generator's state, the gate asks a sum or a
// product of two operands from 2 to 9, and every operator and operand comes up.
TEST_F(Gate, EveryOperatorAndOperandOfTheRangeComesUp) {
    std::set<std::string> operators;
    std::set<int> firstOperands, secondOperands;
    // Fixed seeds make the sample the same on every run, so the test cannot fail by chance.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        engine::seedRandom(seed);
        // Made without a title screen or a tap, which is enough to read the question. The RefPtr
        // releases each gate at the end of its round.
        const engine::RefPtr<PopUpScene> quiz(PopUpScene::create());
        ASSERT_NE(quiz.get(), nullptr);
        operators.insert(quiz->operatorLabel()->getString());
        firstOperands.insert(std::stoi(quiz->firstOperandLabel()->getString()));
        secondOperands.insert(std::stoi(quiz->secondOperandLabel()->getString()));
    }
    const std::set<int> twoToNine = {2, 3, 4, 5, 6, 7, 8, 9};
    // Comparing whole sets checks both directions: a missing value fails, and so does one outside
    // the range, such as 1 or 10.
    EXPECT_EQ(operators, (std::set<std::string>{"*", "+"}));
    EXPECT_EQ(firstOperands, twoToNine);
    EXPECT_EQ(secondOperands, twoToNine);
}

TEST_F(Gate, AWrongAnswerShakesTheGateWithinTenPointsAndLeavesItInPlace) {
    PopUpScene* quiz = openGate(7, 8, 2);
    press({6, 5, kSubmitKey});  // the press waited 0.45 s of the 1 s shake already
    float farthest = 0;
    bool moved = false;
    // About 0.55 s of the shake are left when the loop starts, and the 40 frames have to outlast
    // them, because the position is expected to be back at the origin afterwards.
    for (int frame = 0; frame < 40; ++frame) {
        harness.step();
        engine::Vec2 p = quiz->getPosition();
        moved = moved || p.x != 0 || p.y != 0;
        // The limit holds for each axis on its own: an offset of (10, 10) would pass, although it
        // is about 14 points long.
        farthest = std::max({farthest, std::abs(p.x), std::abs(p.y)});
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(farthest, 10.0f);
    EXPECT_EQ(quiz->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(gate(), quiz);
    EXPECT_EQ(quiz->firstOperandLabel()->getString(), "7");  // the same question
}

TEST_F(Gate, ATapOutsideEveryButtonChangesNothing) {
    PopUpScene* quiz = openGate(7, 8, 2);
    press({5});
    // Drops the sounds of the 5 just typed, so that an empty list means the stray tap was silent.
    harness.audio().clear();
    harness.tap(engine::Vec2(100, 100));
    EXPECT_TRUE(harness.audio().effectFiles().empty());
    EXPECT_EQ(quiz->answerLabel()->getString(), "5");
    EXPECT_EQ(gate(), quiz);
}

TEST_F(Gate, ClosingGivesTheTitleScreenBackAndUnderTheGateNothingOfItReacts) {
    PopUpScene* quiz = openGate(7, 8, 2);
    // Both taps land where the title's buttons lie beneath the gate. Play would change the screen
    // and music would flip its flag, so the unchanged state shows that neither was reached.
    harness.tap(onScreen(title->playButton()));
    harness.tap(onScreen(title->musicButton()));
    harness.step();
    EXPECT_EQ(screenIfRunning<MainScreen>(), title);
    EXPECT_EQ(gate(), quiz);
    EXPECT_TRUE(isMusicOn);
    for (const std::string& file : harness.audio().effectFiles()) EXPECT_NE(file, "btn_play.mp3");

    harness.advance(1.0f);
    harness.audio().clear();
    // Read before the touch, because the gate is gone as soon as the finger goes down and the
    // release still needs the point.
    const engine::Vec2 close = onScreen(quiz->closeButton());
    harness.touchDown(close);
    EXPECT_EQ(gate(), nullptr);  // at once
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    harness.touchUp(close);
    harness.step();

    // The same tap that did nothing under the gate now switches the music off, which shows that
    // the title screen takes touches again. TearDown restores the flag.
    harness.tap(onScreen(title->musicButton()));
    EXPECT_FALSE(isMusicOn);
}

// The keyboard reaches the gate through the application object, as the desktop host hands it on.
struct KeyEntry {
    const char* name;
    std::vector<engine::Key> keys;  // typed, then Enter
    const char* shown;
    bool right;
    std::vector<std::string> keySounds;  // besides the clicks
};

// The question is 7 × 8 in each row, so 56 is the right answer throughout. Only one row is wrong,
// which keeps the count well below the limit that would shut the gate.
const KeyEntry kKeyEntries[] = {
    {"right product", {engine::Key::Digit5, engine::Key::Digit6}, "56", true, {"g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"digits swapped", {engine::Key::Digit6, engine::Key::Digit5}, "65", false, {"g6_tap_6.mp3", "g6_tap_5.mp3"}},
    {"backspace clears",
     {engine::Key::Digit9, engine::Key::Backspace, engine::Key::Digit5, engine::Key::Digit6},
     "56",
     true,
     {"g6_tap_9.mp3", "g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"third digit ignored",
     {engine::Key::Digit5, engine::Key::Digit6, engine::Key::Digit0},
     "56",
     true,
     {"g6_tap_5.mp3", "g6_tap_6.mp3"}},
    {"other keys do nothing",
     {engine::Key::Escape, engine::Key::Digit5, engine::Key::F11, engine::Key::Other, engine::Key::Digit6},
     "56",
     true,
     {"g6_tap_5.mp3", "g6_tap_6.mp3"}},
};

TEST_F(Gate, TheKeyboardTypesClearsAndSubmitsLikeTheKeypad) {
    AppDelegate* app = createApplication();
    for (const KeyEntry& entry : kKeyEntries) {
        SCOPED_TRACE(entry.name);
        PopUpScene* quiz = openGate(7, 8, 2);
        ASSERT_NE(quiz, nullptr);
        for (engine::Key key : entry.keys) {
            // Handed to the application object without a touch position. The wait after it matches
            // the one between taps on the keypad.
            app->applicationKeyPressed(key);
            harness.advance(0.45f);
        }
        EXPECT_EQ(quiz->answerLabel()->getString(), entry.shown);
        std::vector<std::string> keySounds;
        for (const std::string& file : harness.audio().effectFiles())
            if (file != "btn.mp3") keySounds.push_back(file);
        EXPECT_EQ(keySounds, entry.keySounds);
        // Counts the keys that stand for a keypad button. A third digit still clicks although it
        // types nothing: 5, 6, 0 give three clicks and two digit sounds, five effects in all.
        // Escape, F11 and Other give neither.
        const auto clicks = std::count_if(entry.keys.begin(), entry.keys.end(), [](engine::Key key) {
            return engine::digitOf(key) >= 0 || key == engine::Key::Backspace;
        });
        EXPECT_EQ(harness.audio().effectFiles().size() - keySounds.size(), size_t(clicks)) << "a click a keypad key";

        app->applicationKeyPressed(engine::Key::Enter);
        harness.step();
        if (entry.right) {
            EXPECT_NE(dynamic_cast<SettingScreen*>(title->getChildByTag(kPopupTag)), nullptr);
            title->removeChildByTag(kPopupTag);
        } else {
            EXPECT_EQ(gate(), quiz);
            EXPECT_EQ(quiz->answerLabel()->getString(), "");
            // Removed directly, since this test is about keys and needs no tap on the close
            // button.
            quiz->removeFromParent();
        }
        harness.step();
    }
    // With no gate open, keys do nothing at all.
    harness.audio().clear();
    app->applicationKeyPressed(engine::Key::Digit5);
    app->applicationKeyPressed(engine::Key::Enter);
    harness.step();
    EXPECT_TRUE(harness.audio().effectFiles().empty());
    EXPECT_EQ(gate(), nullptr);
    destroyApplication();
}

TEST_F(Gate, ThreeWrongAnswersInARowCloseItAndTheLockRestsForAMinute) {
    for (int attempt = 1; attempt <= PopUpScene::kWrongAnswersBeforeRest; ++attempt) {
        SCOPED_TRACE(attempt);
        PopUpScene* quiz = attempt == 1 ? openGate(7, 8, 2) : gate();
        ASSERT_NE(quiz, nullptr);
        press({6, 5, kSubmitKey});
        if (attempt == PopUpScene::kWrongAnswersBeforeRest) break;
        EXPECT_EQ(gate(), quiz);
        EXPECT_EQ(quiz->firstOperandLabel()->getString(), "7");  // the question stays
    }
    EXPECT_EQ(gate(), nullptr);
    EXPECT_TRUE(GateRest::isResting());
    EXPECT_TRUE(harness.logs().contains("Parental gate: 3 wrong answers in a row, resting for 60 s"));
    // The lock sleeps, dimmed, and its clock counts the seconds down.
    harness.step();
    EXPECT_TRUE(title->restClock()->isVisible());
    EXPECT_EQ(title->restSeconds()->getString(), "60");
    EXPECT_LT(title->parentsButton()->getColor().r, 255);
    harness.saveForInspection(harness.screenshot(), "gate_resting_lock");

    // The lock wobbles and clicks, and the gate stays shut, also for a close request of a locked
    // game, until a minute of play has passed.
    harness.advance(1.0f);
    harness.audio().clear();
    harness.tap(onScreen(title->parentsButton()));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    EXPECT_GT(title->parentsButton()->getNumberOfRunningActions(), 0u);
    harness.advance(1.0f);
    EXPECT_EQ(title->parentsButton()->getRotation(), 0.0f);
    EXPECT_EQ(ChildLock::openGateOverScreen(), nullptr);

    EXPECT_EQ(title->restSeconds()->getString(), "58");
    engine::Director::getInstance()->mainLoop(GateRest::kSeconds - 3);
    harness.step();
    EXPECT_TRUE(GateRest::isResting());
    EXPECT_EQ(title->restSeconds()->getString(), "1");
    harness.advance(1.0f);
    EXPECT_FALSE(GateRest::isResting());
    EXPECT_FALSE(title->restClock()->isVisible());
    EXPECT_EQ(title->parentsButton()->getColor(), engine::Color3B::WHITE);
    PopUpScene* next = openGate(4, 5, 1);
    ASSERT_NE(next, nullptr) << "the lock opens a gate again";
    EXPECT_EQ(next->firstOperandLabel()->getString(), "4");
    EXPECT_EQ(next->operatorLabel()->getString(), "+");
}

// The rest is kept in the store with its end on the wall clock (here the test's own), so the next
// start of the game finds what is left of it; a clock set back while the game was closed leaves it
// a minute at most, and a rest that is over is gone.
TEST_F(Gate, TheRestIsKeptForTheNextStartAndAClockSetBackLeavesItAMinuteAtMost) {
    constexpr double kStart = 1.8e9;
    double wall = kStart;
    GateRest::setWallClock([&wall] { return wall; });
    openGate(7, 8, 2);
    press({6, 5, kSubmitKey, 6, 5, kSubmitKey, 6, 5, kSubmitKey});
    ASSERT_TRUE(GateRest::isResting());

    struct Restart {
        const char* what;
        double after;  // seconds of the wall clock since the rest began
        int left;
    };
    const Restart restarts[] = {
        {"20 s later", 20, 40},
        {"a second before its end", 59, 1},
        {"the clock set back ten minutes", -600, 60},
        {"the clock set back a day", -86400, 60},
        {"after its end", 61, 0},
    };
    bool afterTheAnswers = true;  // the first restart finds the rest the answers began
    for (const Restart& restart : restarts) {
        SCOPED_TRACE(restart.what);
        if (!afterTheAnswers) {
            wall = kStart;
            GateRest::start();
        }
        afterTheAnswers = false;
        harness.reopenStore();
        PopUpScene::forgetWrongAnswers();  // what a new process remembers
        wall = kStart + restart.after;
        GateRest::resumeFromStore();
        EXPECT_EQ(GateRest::secondsLeft(), restart.left);
        if (restart.left == 0) {
            EXPECT_FALSE(GateRest::isResting());
            continue;
        }
        EXPECT_TRUE(harness.logs().contains(engine::stringFormat(
            "Parental gate: resting for %d s more, from before the game was closed", restart.left)));
        harness.tap(onScreen(title->parentsButton()));
        EXPECT_EQ(gate(), nullptr) << "the lock wobbles only";
        // Counted in game time from now, whatever the wall clock does.
        wall -= 1000;
        engine::Director::getInstance()->mainLoop(float(restart.left) - 0.5f);
        EXPECT_TRUE(GateRest::isResting());
        harness.advance(0.6f);
        EXPECT_FALSE(GateRest::isResting());
        harness.reopenStore();
        GateRest::resumeFromStore();
        EXPECT_FALSE(GateRest::isResting()) << "a rest that is over is not kept";
    }
}

TEST_F(Gate, ARightAnswerStartsTheCountOfWrongOnesAgain) {
    PopUpScene* quiz = openGate(7, 8, 2);
    press({6, 5, kSubmitKey, 6, 5, kSubmitKey, 5, 6, kSubmitKey});
    harness.step();
    ASSERT_NE(dynamic_cast<SettingScreen*>(title->getChildByTag(kPopupTag)), nullptr);
    title->removeChildByTag(kPopupTag);
    harness.step();

    quiz = openGate(7, 8, 2);
    press({6, 5, kSubmitKey, 6, 5, kSubmitKey});
    harness.step();
    EXPECT_EQ(gate(), quiz) << "two wrong answers since the right one";
    EXPECT_FALSE(GateRest::isResting());
    // Closing and opening again does not start the count afresh.
    harness.tap(onScreen(quiz->closeButton()));
    quiz = openGate(7, 8, 2);
    press({6, 5, kSubmitKey});
    harness.step();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_TRUE(GateRest::isResting());
}

// Where a point of the reference picture (1024 x 768, centred on the window, scaled by the gate's
// scale: Yfactor in these landscape windows, where the panel fits at its designed size or larger)
// lands in the window.
engine::Vec2 referencePoint(float x, float y) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(window.width / 2, window.height / 2) + engine::Vec2(x - 512, y - 384) * Yfactor();
}

TEST(GateLook, TheQuizStandsOnTheReferencePicture) {
    for (engine::Size window : {engine::Size(1024, 768), engine::Size(1280, 800)}) {
        SCOPED_TRACE(engine::stringFormat("%.0f x %.0f", window.width, window.height));
        Harness harness(window);
        harness.run(MainScreen::createScene());
        auto* title = &runningScreen<MainScreen>();
        harness.advance(2.0f);
        engine::seedRandom(seedGiving(7, 8, 2));
        harness.tap(onScreen(title->parentsButton()));
        auto* quiz = dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag));
        ASSERT_NE(quiz, nullptr);
        harness.advance(0.5f);

        struct Placement {
            engine::Node* node;
            float x, y;
            float scale;
        } placements[] = {
            {quiz->firstOperandLabel(), 394.478f, 503, Yfactor()},  {quiz->operatorLabel(), 445.479f, 493, Yfactor()},
            {quiz->secondOperandLabel(), 497.479f, 503, Yfactor()}, {quiz->equalsLabel(), 570, 503, Yfactor()},
            {quiz->answerLabel(), 640.492f, 503, Yfactor()},        {quiz->closeButton(), 758.5f, 614, Yfactor()},
            {quiz->keypadButton(1), 373, 211, Yfactor()},           {quiz->keypadButton(3), 555, 211, Yfactor()},
            {quiz->keypadButton(5), 464, 302, Yfactor()},           {quiz->keypadButton(7), 373, 393, Yfactor()},
            {quiz->keypadButton(9), 555, 393, Yfactor()},           {quiz->keypadButton(10), 650, 302, Yfactor()},
            {quiz->keypadButton(11), 650, 393, Yfactor()},          {quiz->keypadButton(12), 650, 210.09f, Yfactor()},
        };
        for (const Placement& placement : placements) {
            engine::Vec2 expected = referencePoint(placement.x, placement.y);
            EXPECT_NEAR(placement.node->getPositionX(), expected.x, 1e-3f) << placement.x << ", " << placement.y;
            EXPECT_NEAR(placement.node->getPositionY(), expected.y, 1e-3f) << placement.x << ", " << placement.y;
            EXPECT_FLOAT_EQ(placement.node->getScale(), placement.scale);
        }
        harness.saveForInspection(harness.screenshot(),
                                  engine::stringFormat("gate_%.0fx%.0f", window.width, window.height));
    }
}

}  // namespace
