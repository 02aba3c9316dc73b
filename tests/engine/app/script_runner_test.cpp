// The --script runner waiting for the game's log: each `until` takes one log line that contains
// its text, logged at any time after the script was loaded and on any thread; with none within its
// time it says so and the script quits.

#include "engine/app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "support/common/LogCapture.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct UntilCase {
    const char* name;
    const char* script;
    // Lines logged before each frame, by frame number.
    std::vector<std::pair<int, std::string>> logged;
    int shotAtFrame;  // -1: never
    bool quits;
};

// Frames of the runner, logging what the case logs before each; the frame after which the shot is
// pending, or -1.
int frameOfShot(engine::ScriptRunner& runner, const UntilCase& c, int frames) {
    engine::TouchInput input;
    for (int frame = 0; frame < frames; ++frame) {
        for (const auto& [at, line] : c.logged)
            if (at == frame) engine::log("%s", line.c_str());
        runner.advance(kFrame, input, 768);
        if (!runner.takePendingShots().empty()) return frame;
        if (runner.wantsQuit()) return -1;
    }
    return -1;
}

TEST(ScriptUntil, EachUntilTakesOneLoggedLineWithItsText) {
    const UntilCase cases[] = {
        {"waits for the line", "until 5 unzipResources: unpacked\nshot a.png\n",
         {{3, "unzipResources: unpacked /x into /y"}}, 3, false},
        {"a line logged during the wait before counts", "wait 0.5\nuntil 5 ready now\nshot a.png\n",
         {{2, "the game is ready now"}}, 30, false},
        {"other lines do not count", "until 5 ready\nshot a.png\n", {{1, "rea dy"}, {2, "Ready"}}, -1, false},
        {"two waits take two lines", "until 5 tick\nuntil 5 tick\nshot a.png\n", {{1, "tick"}, {10, "tick"}}, 10,
         false},
        {"one line for two waits is not enough", "until 5 tick\nuntil 1 tick\nshot a.png\n", {{1, "tick"}}, -1,
         true},
        {"nothing within the time quits", "until 0.5 never\nshot a.png\n", {}, -1, true},
    };
    for (const UntilCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture logs;
        engine::ScriptRunner runner;
        ASSERT_TRUE(runner.load(c.script, "until.txt"));
        EXPECT_EQ(frameOfShot(runner, c, 200), c.shotAtFrame);
        EXPECT_EQ(runner.wantsQuit(), c.quits);
        EXPECT_EQ(logs.count("no log line with"), c.quits ? 1 : 0);
    }
}

TEST(ScriptUntil, ALineLoggedOnAnotherThreadCounts) {
    engine::ScriptRunner runner;
    ASSERT_TRUE(runner.load("until 5 unpacked\nshot a.png\n", "until.txt"));
    std::thread([] { engine::log("unzipResources: unpacked on the worker"); }).join();
    const UntilCase none{"", "", {}, 0, false};
    EXPECT_EQ(frameOfShot(runner, none, 10), 0);
}

TEST(ScriptUntil, AnUntilWithoutTimeOrTextIsRefused) {
    for (const char* line : {"until 5", "until 5   # a comment", "until text", "until"}) {
        SCOPED_TRACE(line);
        testing_support::LogCapture logs;
        engine::ScriptRunner runner;
        EXPECT_FALSE(runner.load(std::string(line) + "\n", "until.txt"));
        EXPECT_EQ(logs.count("line 1 is not a command"), 1);
    }
}

}  // namespace
