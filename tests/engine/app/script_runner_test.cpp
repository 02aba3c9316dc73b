// Scripts of timed inputs: which lines are commands; the window's commands (resize, close, key)
// played through a real view: each has reached the window's events, and the game, before the next
// command runs; and `until`, which waits for the game's log: each takes one log line that contains
// its text, logged at any time after the script was loaded and on any thread; with none within its
// time it says so and the script quits.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"
#include "support/common/LogCapture.h"

namespace {

using engine::ViewEvent;
using testing_support::Harness;

// Plays scripts through the runner and judges them by what load returns, by the log, and by what a
// real view and its frames show. Single lines go through load alone. Whole scripts are loaded
// first and then advanced frame by frame, with window events or log lines supplied before each
// advance and pending shots collected after it. A shot serves as the marker that the script got
// past the command before it, so the frame in which it appears tells when a wait ended. The loops
// have a frame limit, so a script that never finishes fails its test instead of hanging it.
struct LineCase {
    const char* name;
    const char* line;
    bool accepted;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ScriptLine : public ::testing::TestWithParam<LineCase> {
protected:
    // A member of the fixture, so capturing has begun before the test body calls load.
    testing_support::LogCapture logs;
};

TEST_P(ScriptLine, IsTakenOnlyWhenItIsACommand) {
    const LineCase& c = GetParam();
    engine::ScriptRunner runner;
    // A valid command comes first, which puts the tested line second: the number in the message
    // must then count lines from one, and a constant 1 would not pass.
    const std::string text = std::string("wait 1\n") + c.line + "\n";
    EXPECT_EQ(runner.load(text, "test.txt"), c.accepted);
    if (!c.accepted) {
        EXPECT_TRUE(logs.contains("Script test.txt: line 2 is not a command")) << c.line;
    }
}

const LineCase kLineCases[] = {
    {"resize", "resize 1200 700", true},
    {"resize_portrait", "resize 768 1024", true},
    {"resize_smallest", "resize 320 240", true},
    {"resize_too_small", "resize 100 100", false},
    {"resize_too_large", "resize 9000 700", false},
    {"resize_fraction", "resize 1200.5 700", false},
    {"resize_beyond_any_int", "resize 2049638230412172323 6", false},
    {"resize_height_beyond_any_int", "resize 1200 -2049638230412172323", false},
    {"resize_one_number", "resize 1200", false},
    {"close", "close", true},
    {"close_with_words", "close now", false},
    {"key_digit", "key 7", true},
    {"key_enter", "key Enter", true},
    {"key_backspace", "key Backspace", true},
    {"key_f11", "key F11", true},
    {"key_unknown", "key Q", false},
    {"key_missing", "key", false},
    {"comment_after_command", "close  # as the window manager does", true},
    // Beyond the window or any zoom: taken at the window's edge and the zoom's limit.
    {"drag_beyond_the_window", "drag 0 0 3e38 3e38 0.5", true},
    {"pinch_beyond_any_window", "pinch 512 384 3e38 0.4", true},
    {"pinch_to_nothing", "pinch 512 384 -3e38 0.4", true},
    {"wheel_beyond_any_zoom", "wheel 512 384 -3e38", true},
    // Beyond any float, or no number at all.
    {"drag_beyond_any_float", "drag 0 0 1e39 1e39 0.5", false},
    {"pinch_infinite", "pinch 512 384 inf 0.4", false},
    {"wheel_not_a_number", "wheel 512 384 nan", false},
    {"tap_not_a_number", "tap nan 5", false},
};

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the runner's host does each frame: the window's events first, then the script, then the
// frame itself.
TEST(ScriptWindowCommands, EachReachesTheWindowBeforeTheNextCommandRuns) {
    Harness harness;
    harness.run(engine::Scene::create());
    engine::GLView& view = *engine::Director::getInstance()->getOpenGLView();
    engine::ScriptRunner runner;
    ASSERT_TRUE(runner.load("resize 1200 700\nshot a.png\nclose\nkey Enter\nkey 4\nquit\n", "window.txt"));

    struct Seen {
        ViewEvent::Type type;
        engine::Key key;
        engine::Size size;  // the window's size when it was seen
    };
    std::vector<Seen> seen;
    std::vector<std::string> shots;
    engine::Size sizeAtShot;
    // Twenty frames are ample for six commands; a script that gets stuck ends the loop and fails
    // at the assertion on wantsQuit.
    for (int frame = 0; frame < 20 && !runner.wantsQuit(); ++frame) {
        ViewEvent event;
        // The queue is emptied before the script advances, so what a command causes is seen here
        // in the next frame at the earliest. The size is read at that same moment, which shows
        // whether the window had already changed when its event arrived.
        while (view.pollEvent(event))
            if (event.type != ViewEvent::Type::None) seen.push_back({event.type, event.key, view.getFrameSize()});
        runner.advance(Harness::kFrame, harness.input(), view);
        // The size is taken in the frame that hands out the shot, before the next command can
        // change anything. Comparing the whole list with one name later also shows that a shot is
        // handed out once.
        for (const std::string& shot : runner.takePendingShots()) {
            shots.push_back(shot);
            sizeAtShot = view.getFrameSize();
        }
        harness.step();
    }
    ASSERT_TRUE(runner.wantsQuit());

    std::vector<ViewEvent::Type> order;
    // Restored events are left out, so it makes no difference whether the window sends them. An
    // extra event of another type still breaks the comparison.
    for (const Seen& s : seen)
        if (s.type != ViewEvent::Type::Restored) order.push_back(s.type);
    const std::vector<ViewEvent::Type> expected = {ViewEvent::Type::Resized, ViewEvent::Type::CloseRequested,
                                                   ViewEvent::Type::KeyDown, ViewEvent::Type::KeyDown};
    // Stops the test on a mismatch, because front() below needs at least one event.
    ASSERT_EQ(order, expected);
    EXPECT_EQ(seen.front().size, engine::Size(1200, 700));
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(sizeAtShot, engine::Size(1200, 700)) << "the shot after a resize pictures the new size";
    // The order above has two equal KeyDown entries; the keys themselves show that Enter came
    // before 4.
    std::vector<engine::Key> keys;
    for (const Seen& s : seen)
        if (s.type == ViewEvent::Type::KeyDown) keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<engine::Key>{engine::Key::Enter, engine::Key::Digit4}));
}

struct UntilCase {
    const char* name;
    const char* script;
    // Lines logged before each frame, by frame number.
    std::vector<std::pair<int, std::string>> logged;
    // Frames count from 0, like those of the logged lines, so a line logged at frame 3 can be
    // answered by a shot at frame 3.
    int shotAtFrame;  // -1: never
    // Kept apart from the shot, since a script may also just be waiting still: in "other lines do
    // not count" the 200 frames are over before the five seconds of its until, so there is neither
    // a shot nor a quit.
    bool quits;
};

// Frames of the runner, logging what the case logs before each; the frame after which the shot is
// pending, or -1.
int frameOfShot(engine::ScriptRunner& runner, const UntilCase& c, int frames) {
    Harness harness;
    harness.run(engine::Scene::create());
    engine::GLView& view = *engine::Director::getInstance()->getOpenGLView();
    for (int frame = 0; frame < frames; ++frame) {
        // Logging comes before advance, so the script can take a line in the very frame it is
        // logged. The text is passed as an argument to "%s", so a percent sign in it would not be
        // read as a format.
        for (const auto& [at, line] : c.logged)
            if (at == frame) engine::log("%s", line.c_str());
        runner.advance(Harness::kFrame, harness.input(), view);
        if (!runner.takePendingShots().empty()) return frame;
        if (runner.wantsQuit()) return -1;
    }
    // The frames ran out. A script that quit gives -1 too, so callers ask wantsQuit to tell the
    // two apart.
    return -1;
}

TEST(ScriptUntil, EachUntilTakesOneLoggedLineWithItsText) {
    // With ticks at frames 1 and 10, the first until takes frame 1's line and the second has to
    // wait for frame 10; with a single tick the second until runs out of time. A line logged at
    // frame 2 during a wait is kept, so the until that starts at about frame 30 is met at once.
    // "rea dy" and "Ready" show that the text must match unbroken and in the same case.
    const UntilCase cases[] = {
        {"waits for the line",
         "until 5 unzipResources: unpacked\nshot a.png\n",
         {{3, "unzipResources: unpacked /x into /y"}},
         3,
         false},
        {"a line logged during the wait before counts",
         "wait 0.5\nuntil 5 ready now\nshot a.png\n",
         {{2, "the game is ready now"}},
         30,
         false},
        {"other lines do not count", "until 5 ready\nshot a.png\n", {{1, "rea dy"}, {2, "Ready"}}, -1, false},
        {"two waits take two lines",
         "until 5 tick\nuntil 5 tick\nshot a.png\n",
         {{1, "tick"}, {10, "tick"}},
         10,
         false},
        {"one line for two waits is not enough", "until 5 tick\nuntil 1 tick\nshot a.png\n", {{1, "tick"}}, -1, true},
        {"nothing within the time quits", "until 0.5 never\nshot a.png\n", {}, -1, true},
    };
    for (const UntilCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of timeout messages below does not include
        // those of earlier cases.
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
    // Joined before the first frame, so the line is certainly logged after load and before the
    // runner advances; the shot is therefore due in frame 0.
    std::thread([] { engine::log("unzipResources: unpacked on the worker"); }).join();
    // Logs nothing of its own. frameOfShot reads no other field of the case, so the rest are
    // fillers.
    const UntilCase none{"", "", {}, 0, false};
    EXPECT_EQ(frameOfShot(runner, none, 10), 0);
}

TEST(ScriptUntil, AnUntilWithoutTimeOrTextIsRefused) {
    // The second line has words after the time, but they are a comment and do not count as the
    // text to wait for.
    for (const char* line : {"until 5", "until 5   # a comment", "until text", "until"}) {
        SCOPED_TRACE(line);
        testing_support::LogCapture logs;
        engine::ScriptRunner runner;
        EXPECT_FALSE(runner.load(std::string(line) + "\n", "until.txt"));
        EXPECT_EQ(logs.count("line 1 is not a command"), 1);
    }
}

}  // namespace
