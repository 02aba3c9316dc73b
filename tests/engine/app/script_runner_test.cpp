// Scripts of timed inputs: which lines are commands, and the window's commands (resize, close,
// key) played through a real view: each has reached the window's events, and the game, before
// the next command runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GLView.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace {

using engine::ViewEvent;
using testing_support::Harness;

struct LineCase {
    const char* name;
    const char* line;
    bool accepted;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ScriptLine : public ::testing::TestWithParam<LineCase> {
protected:
    testing_support::LogCapture logs;
};

TEST_P(ScriptLine, IsTakenOnlyWhenItIsACommand) {
    const LineCase& c = GetParam();
    engine::ScriptRunner runner;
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
};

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
    for (int frame = 0; frame < 20 && !runner.wantsQuit(); ++frame) {
        ViewEvent event;
        while (view.pollEvent(event))
            if (event.type != ViewEvent::Type::None) seen.push_back({event.type, event.key, view.getFrameSize()});
        runner.advance(Harness::kFrame, harness.input(), view);
        for (const std::string& shot : runner.takePendingShots()) {
            shots.push_back(shot);
            sizeAtShot = view.getFrameSize();
        }
        harness.step();
    }
    ASSERT_TRUE(runner.wantsQuit());

    std::vector<ViewEvent::Type> order;
    for (const Seen& s : seen)
        if (s.type != ViewEvent::Type::Restored) order.push_back(s.type);
    const std::vector<ViewEvent::Type> expected = {ViewEvent::Type::Resized, ViewEvent::Type::CloseRequested,
                                                   ViewEvent::Type::KeyDown, ViewEvent::Type::KeyDown};
    ASSERT_EQ(order, expected);
    EXPECT_EQ(seen.front().size, engine::Size(1200, 700));
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(sizeAtShot, engine::Size(1200, 700)) << "the shot after a resize pictures the new size";
    std::vector<engine::Key> keys;
    for (const Seen& s : seen)
        if (s.type == ViewEvent::Type::KeyDown) keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<engine::Key>{engine::Key::Enter, engine::Key::Digit4}));
}

}  // namespace
