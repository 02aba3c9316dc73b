// The host's pointers as the game hears them: fingers that shared the screen are marked as one
// gesture, and the wheel, turned by the host or by a script's `wheel`, reaches wheel listeners
// only, never touch listeners; a script's points and turns stay within what a window allows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace {

using engine::Vec2;
using testing_support::Harness;
using Lines = std::vector<std::string>;

// A running scene whose one node logs every touch that ends ("ended <id> alone|shared") and every
// wheel turn ("wheel <x>,<y> <clicks>").
class Listening : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so harness and log start afresh. The height of 300
    // matters to the script test, which expects its y values counted from the other edge.
    Harness harness{engine::Size(400, 300)};
    // Both listeners write here in order of arrival, so one comparison can check the order and
    // also that nothing else came.
    Lines log;

    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        auto* touches = engine::EventListenerTouchOneByOne::create();
        // Beginnings are logged too, so a wheel turn that wrongly arrived as a touch would add a
        // line and fail the wheel tests.
        touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            log.push_back("began " + std::to_string(touch->getId()));
            return true;
        };
        // The mark is read when the finger lifts, because a touch that began alone can become
        // shared later: finger 0 does so when finger 1 lands.
        touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            log.push_back("ended " + std::to_string(touch->getId()) +
                          (touch->isPartOfMultiTouch() ? " shared" : " alone"));
        };
        auto* wheel = engine::EventListenerWheel::create();
        wheel->onWheel = [this](const Vec2& at, float clicks) {
            log.push_back("wheel " + number(at.x) + "," + number(at.y) + " " + number(clicks));
            return true;
        };
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(touches, node);
        dispatcher->addEventListenerWithSceneGraphPriority(wheel, node);
        harness.run(scene);
    }

    // Makes short text from the six decimals of to_string: 120 goes from "120.000000" to "120." to
    // "120", and -0.5 stays "-0.5". The trimming stops at the point, so zeros of the whole part
    // survive.
    static std::string number(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    // Only the ends, in order.
    Lines ends() const {
        // With position 0, rfind can match only at the beginning of a line, which makes it a
        // prefix test.
        Lines found;
        for (const std::string& line : log)
            if (line.rfind("ended", 0) == 0) found.push_back(line);
        return found;
    }
};

TEST_F(Listening, FingersThatSharedTheScreenAreOneGestureAlsoWhenTheyLiftOneByOne) {
    // One press (down is true) or one lift of the finger with this id.
    struct Step {
        bool down;
        int id;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Lines ends;
    };
    const Case cases[] = {
        {"one finger", {{true, 0}, {false, 0}}, {"ended 0 alone"}},
        {"one after the other", {{true, 0}, {false, 0}, {true, 1}, {false, 1}}, {"ended 0 alone", "ended 1 alone"}},
        {"a second finger comes and goes",
         {{true, 0}, {true, 1}, {false, 1}, {false, 0}},
         {"ended 1 shared", "ended 0 shared"}},
        {"lifted in the order they went down",
         {{true, 0}, {true, 1}, {false, 0}, {false, 1}},
         {"ended 0 shared", "ended 1 shared"}},
        // The third finger came after the first had gone: only the second was down with it.
        {"three fingers, never all at once",
         {{true, 0}, {false, 0}, {true, 1}, {true, 2}, {false, 2}, {false, 1}},
         {"ended 0 alone", "ended 2 shared", "ended 1 shared"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness. Each lifts all the fingers it put down, which a new case
        // must do as well, or the next would begin with a finger still on the screen.
        log.clear();
        for (const Step& step : c.steps) {
            // Gives each finger its own place: ids 0, 1 and 2 land at x = 100, 150 and 200.
            const Vec2 at(100 + 50 * float(step.id), 100);
            if (step.down)
                harness.touchDown(at, step.id);
            else
                harness.touchUp(at, step.id);
            // A frame after each press or lift keeps them from falling into the same one.
            harness.step();
        }
        EXPECT_EQ(ends(), c.ends);
    }
}

// No frame is stepped before the log is compared, so each turn has to reach the listener within
// the call itself. The turn of 0 clicks must leave no line.
TEST_F(Listening, TheWheelReachesWheelListenersOnlyAndASidewaysTurnNothing) {
    harness.input().wheel(Vec2(120, 80), 2);
    harness.input().wheel(Vec2(10, 20), -0.5f);
    harness.input().wheel(Vec2(10, 20), 0);
    EXPECT_EQ(log, (Lines{"wheel 120,80 2", "wheel 10,20 -0.5"}));
}

TEST_F(Listening, AScriptTurnsTheWheelAtScreenshotPointsOneTurnAFrame) {
    engine::ScriptRunner script;
    // Stops the test here on failure, as the loop means nothing without a loaded script.
    ASSERT_TRUE(script.load("wheel 100 50 3\nwheel 10 20 -1.5\ntap 5 5\n", "wheel script"));
    Lines perFrame;
    // The limit of four frames keeps a script that never finishes from hanging the test: one frame
    // for each wheel line and two for the tap, which goes down in one and up in the next.
    for (int frame = 0; frame < 4 && !script.isFinished(); ++frame) {
        log.clear();
        script.advance(Harness::kFrame, harness.input(), *engine::Director::getInstance()->getOpenGLView());
        harness.step();
        std::string line;
        // Entries of the same frame are joined into one string, so two turns delivered together
        // would show as "a; b" and fail the comparison.
        for (const std::string& entry : log) line += (line.empty() ? "" : "; ") + entry;
        perFrame.push_back(line);
    }
    // Window points have the origin at the bottom left of the 300-point high window.
    EXPECT_EQ(perFrame, (Lines{"wheel 100,250 3", "wheel 10,280 -1.5", "began 0", "ended 0 alone"}));
}

// No script reaches past the window, as no finger or mouse does: its points arrive at the window's
// edge, a pinch keeps both fingers inside (from a pixel apart to the window's width), and a wheel
// turns at most 100 clicks. (Numbers beyond any float are no command at all: the line table.)
TEST_F(Listening, AScriptReachesNoFurtherThanTheWindow) {
    std::vector<Vec2> touched;
    auto* every = engine::EventListenerTouchAllAtOnce::create();
    const auto record = [&touched](const std::vector<engine::Touch*>& touches, engine::Event*) {
        for (const engine::Touch* touch : touches) touched.push_back(touch->getLocation());
    };
    every->onTouchesBegan = every->onTouchesMoved = every->onTouchesEnded = record;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(every, -1);
    engine::ScriptRunner script;
    ASSERT_TRUE(
        script.load("tap -5 1e30\ndrag 0 0 3e38 -3e38 0.1\npinch 200 150 3e38 0.1\n"
                    "pinch 200 150 -3e38 0.1\nwheel 3e38 -3e38 3e38\nwheel 1 1 -3e38\n",
                    "beyond the window"));
    log.clear();
    for (int frame = 0; frame < 100 && !script.isFinished(); ++frame) {
        script.advance(Harness::kFrame, harness.input(), *engine::Director::getInstance()->getOpenGLView());
        harness.step();
    }
    ASSERT_TRUE(script.isFinished());
    ASSERT_FALSE(touched.empty());
    for (const Vec2& at : touched)
        EXPECT_TRUE(at.x >= 0 && at.x <= 400 && at.y >= 0 && at.y <= 300) << at.x << ", " << at.y;
    Lines wheel;
    for (const std::string& line : log)
        if (line.rfind("wheel", 0) == 0) wheel.push_back(line);
    EXPECT_EQ(wheel, (Lines{"wheel 400,300 100", "wheel 1,299 -100"}));
}

// Fewer numbers, more numbers or a word in place of one make load return false, while a trailing #
// remark is accepted. Loading needs no window, hence no fixture.
TEST(ScriptWheel, TakesExactlyThreeNumbers) {
    struct Case {
        const char* text;
        bool loads;
    } cases[] = {
        {"wheel 1 2 3", true},   {"wheel 1 2 -0.5  # out by half a click", true},
        {"wheel 1 2", false},    {"wheel 1 2 3 4", false},
        {"wheel 1 2 in", false},
    };
    for (const Case& c : cases) {
        // A new runner for each text, so a rejected line cannot affect the next case.
        engine::ScriptRunner script;
        EXPECT_EQ(script.load(c.text, "case"), c.loads) << c.text;
    }
}

}  // namespace
