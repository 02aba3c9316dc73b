// When actions start, advance and finish, frame by frame: the start tick, the finishing frame,
// the boundaries of sequences and repeats under small and large frame times, and loops that run
// for a long time without drifting.

#include <cmath>
#include <functional>
#include <ostream>

#include "ActionTestSupport.h"
#include "engine/action/Actions.h"

using namespace engine;
using action_testing::ActionTest;
using action_testing::kFrame;
using action_testing::Log;
using action_testing::LoggingAction;

namespace {

// Compares whole entries, so "a.update 1" does not match an update at any other time.
bool contains(const Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// The log without the updates in between: starts, stops, instants and the updates at t = 1.
Log milestones(const Log& log) {
    // Entries are logged with nine significant digits, enough to tell neighbouring floats apart.
    // An action that ended just short of 1 would therefore lose its "update 1" here and fail the
    // comparison.
    Log kept;
    for (const std::string& entry : log)
        if (entry.find(".update") == std::string::npos || entry.substr(entry.size() - 2) == " 1") kept.push_back(entry);
    return kept;
}

// The finishing frame is the start tick plus the frames needed to cover the duration: 0.2 s at 60
// frames a second takes 1 + 12 = 13.
struct FinishCase {
    const char* name;
    float duration, dt;
    int finishFrame;  // the frame whose action step stops it, counting from 1
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class FinishFrame : public ActionTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishFrame, StartTickThenElapsedTimeUntilTheDurationIsReached) {
    const FinishCase& c = GetParam();
    Node* node = addNode();
    node->runAction(LoggingAction::create("a", c.duration, &log));
    int frame = 0;
    // The limit turns an action that never stops into a failed comparison below instead of an
    // endless loop.
    while (!contains(log, "a.stop") && frame < 10000) {
        ++frame;
        ActionTest::frame(c.dt);
    }
    EXPECT_EQ(frame, c.finishFrame);
    // Start, one update and stop are the least a run can log; the indexing below relies on it.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "a.start");
    // The start tick reports 0 because no time has passed yet. An action without length is already
    // complete then and reports 1 straight away.
    EXPECT_EQ(log[1], c.duration > 0 ? "a.update 0" : "a.update 1");
    EXPECT_EQ(log[log.size() - 2], "a.update 1");
    EXPECT_EQ(log.back(), "a.stop");
    // One update per frame, the stop in the same frame as the last update.
    EXPECT_EQ(log.size(), static_cast<size_t>(frame) + 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Durations, FinishFrame,
                         ::testing::Values(FinishCase{"one_second_at_60_fps", 1.0f, kFrame, 61},
                                           FinishCase{"a_fifth_of_a_second", 0.2f, kFrame, 13},
                                           FinishCase{"six_seconds", 6.0f, kFrame, 361},
                                           // 1/50 as a float is a little under 0.02: 50 frames still make a second.
                                           FinishCase{"one_second_at_50_fps", 1.0f, 1.0f / 50, 51},
                                           FinishCase{"shorter_than_a_frame", 0.01f, kFrame, 2},
                                           FinishCase{"zero_length", 0.0f, kFrame, 1},
                                           FinishCase{"one_long_frame", 1.0f, 5.0f, 2}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    // Runs `action` on `node` in the way the case describes, before frame 1.
    std::function<void(Node* node, Action* action)> arrange;
    // Counted from 1, and about the first update rather than the start, which may be logged
    // earlier.
    int firstUpdateFrame;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTick : public ActionTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTick, FallsInTheFirstActionStepAfterTheActionRuns) {
    const StartCase& c = GetParam();
    Node* node = addNode();
    // The reference keeps the action alive until the case has taken it over; two of the cases run
    // it only later, inside a frame.
    RefPtr<Action> action = LoggingAction::create("a", 1.0f, &log);
    c.arrange(node, action.get());
    for (int frame = 1; frame <= 3; ++frame) {
        // The marker goes in before the step, so the number of markers ahead of an entry is the
        // frame it was logged in.
        log.push_back("frame " + std::to_string(frame));
        ActionTest::frame();
    }
    auto firstUpdate = std::find(log.begin(), log.end(), "a.update 0");
    ASSERT_NE(firstUpdate, log.end());
    // For the action run from a callback the log holds "frame 1" and "frame 2" before "a.update
    // 0", which gives 2. The rfind at position 0 tests for the prefix.
    auto frameOfFirstUpdate =
        std::count_if(log.begin(), firstUpdate, [](const std::string& entry) { return entry.rfind("frame ", 0) == 0; });
    EXPECT_EQ(frameOfFirstUpdate, c.firstUpdateFrame) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StartTick,
    ::testing::Values(StartCase{"before_the_frame", [](Node* node, Action* action) { node->runAction(action); }, 1},
                      StartCase{"from_a_scheduler_callback",
                                [](Node* node, Action* action) {
                                    // The captured reference carries the action to the callback.
                                    // The scheduler steps before the action manager, so the start
                                    // tick still falls in the same frame.
                                    RefPtr<Action> held = action;
                                    node->scheduleOnce([node, held](float) { node->runAction(held.get()); }, 0, "run");
                                },
                                1},
                      StartCase{"from_an_action_callback",
                                [](Node* node, Action* action) {
                                    RefPtr<Action> held = action;
                                    // This callback runs inside the action step itself. An action
                                    // added there waits for the next step, hence frame 2.
                                    node->runAction(CallFunc::create([node, held] { node->runAction(held.get()); }));
                                },
                                2}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

class SequenceBoundaries : public ActionTest, public ::testing::WithParamInterface<float> {};

// With a frame time of 2 s the start tick is followed by one step that must do everything: end `a`
// at 1, call x, start and end `b`, and call y, in that order.
TEST_P(SequenceBoundaries, EveryPartEndsAtOneAndInstantsRunOnceInOrder) {
    const float dt = GetParam();
    Node* node = addNode();
    node->runAction(
        Sequence::create(LoggingAction::create("a", 0.5f, &log), CallFunc::create([this] { log.push_back("x"); }),
                         LoggingAction::create("b", 0.5f, &log), CallFunc::create([this] { log.push_back("y"); })));
    // The sequence needs about 61 frames at the shortest frame time; the limit only keeps a
    // sequence that never ends from hanging the test.
    for (int frame = 0; frame < 1000 && node->getNumberOfRunningActions() > 0; ++frame) ActionTest::frame(dt);
    ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(log[1], "a.update 0");
    // The updates at 1 must appear once for each part. Whether `b` also gets an update at 0
    // depends on the frame time, and milestones() leaves that out.
    EXPECT_EQ(milestones(log), (Log{"a.start", "a.update 1", "a.stop", "x", "b.start", "b.update 1", "b.stop", "y"}));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SequenceBoundaries, ::testing::Values(kFrame, 0.3f, 0.5f, 2.0f));

struct RepeatCase {
    const char* name;
    // Decides whether the first call falls on the start tick, in frame 1, or only after the first
    // 0.1 s wait.
    bool callFirst;  // the instant opens each cycle instead of closing it
    float dt;
    std::vector<int> fireFrames;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatBoundaries : public ActionTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatBoundaries, AnInstantInsideRunsOncePerCycle) {
    const RepeatCase& c = GetParam();
    std::vector<int> fired;
    int frame = 0;
    Node* node = addNode();
    // Captures the loop's own frame counter by reference, so each call records the frame it
    // happens in.
    FiniteTimeAction* call = CallFunc::create([&] { fired.push_back(frame); });
    FiniteTimeAction* wait = DelayTime::create(0.1f);
    node->runAction(Repeat::create(c.callFirst ? Sequence::create(call, wait) : Sequence::create(wait, call), 3));
    // Runs far beyond the last cycle, so that a fourth call would show up in the list.
    for (frame = 1; frame <= 200; ++frame) ActionTest::frame(c.dt);
    EXPECT_EQ(fired, c.fireFrames);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// At 60 frames a second 0.1 s is 6 frames, so the closing calls come in frames 7, 13 and 19. With
// frames of 0.25 s, frame 2 reaches 0.25 s and passes the cycle ends at 0.1 and 0.2; frame 3
// reaches 0.5 s and passes the one at 0.3.
INSTANTIATE_TEST_SUITE_P(Cycles, RepeatBoundaries,
                         ::testing::Values(RepeatCase{"closing_instant", false, kFrame, {7, 13, 19}},
                                           RepeatCase{"closing_instant_long_frames", false, 0.25f, {2, 2, 3}},
                                           RepeatCase{"closing_instant_one_huge_frame", false, 10.0f, {2, 2, 2}},
                                           RepeatCase{"opening_instant", true, kFrame, {1, 7, 13}},
                                           RepeatCase{"opening_instant_one_huge_frame", true, 10.0f, {1, 2, 2}}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST_F(ActionTest, RepeatStopsAndRestartsItsActionEveryCycle) {
    // Three cycles take 19 frames at 60 frames a second. With frames of 10 s the second frame has
    // to run all three, and each must still be stopped and started again rather than skipped.
    for (float dt : {kFrame, 10.0f}) {
        log.clear();
        Node* node = addNode();
        node->runAction(Repeat::create(LoggingAction::create("a", 0.1f, &log), 3));
        frames(30, dt);
        EXPECT_EQ(milestones(log), (Log{"a.start", "a.update 1", "a.stop", "a.start", "a.update 1", "a.stop", "a.start",
                                        "a.update 1", "a.stop"}))
            << "dt " << dt;
    }
}

// Game time at the end of frame n: the start tick takes no time.
double elapsedAfter(int frame, float dt) { return (frame - 1) * double(dt); }

struct LoopCase {
    const char* name;
    float dt;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LongLoops : public ActionTest, public ::testing::WithParamInterface<LoopCase> {};

// The boat bob: 3 s down by 10, 3 s up by 10, forever.
TEST_P(LongLoops, RepeatForeverKeepsItsPhaseOver10000Frames) {
    // Cycle ends mostly fall inside a frame, and the time left over has to go into the next cycle.
    // At 0.7 s a frame the test covers more than 1100 cycles, so a small loss in each would add up
    // to a visible drift.
    const float dt = GetParam().dt;
    const Vec2 start(2886.67f, 333.02f);
    Node* boat = addNode();
    boat->setPosition(start);
    boat->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(3.0f, Vec2(0, -10)), MoveBy::create(3.0f, Vec2(0, 10)))));
    for (int frame = 1; frame <= 10000; ++frame) {
        ActionTest::frame(dt);
        if (frame % 500 != 0) continue;
        // At 60 frames a second frame 500 stands at 499 / 60 = 8.317 s, so the phase is 2.317 s:
        // still going down, 7.72 below the start.
        double phase = std::fmod(elapsedAfter(frame, dt), 6.0);
        double expected = phase < 3 ? start.y - 10 * phase / 3 : start.y - 10 + 10 * (phase - 3) / 3;
        ASSERT_NEAR(boat->getPositionY(), expected, 2e-3) << "frame " << frame;
        // Both moves have no horizontal part, so x must stay exactly equal, without a tolerance.
        ASSERT_EQ(boat->getPositionX(), start.x);
    }
}

// A press pulse after a pause, repeated 4294967295 times: still pulsing, in phase, after 100,000
// frames (about 28 minutes).
TEST_P(LongLoops, HugeRepeatInsideASequenceKeepsItsPhase) {
    // The whole repeat would last about 1.7 billion seconds, where neighbouring floats lie 128 s
    // apart. A phase taken as a float share of that total could not follow a pulse of 0.4 s.
    const float dt = GetParam().dt;
    Node* button = addNode();
    button->runAction(Sequence::create(
        DelayTime::create(0.5f),
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)), 4294967295u)));
    for (int frame = 1; frame <= 100000; ++frame) {
        ActionTest::frame(dt);
        if (frame % 5000 != 0) continue;
        // The durations are floats; over 100,000 frames their rounding would show.
        const double half = 0.2f, delay = 0.5f;
        // The first check comes at frame 5000, long after the delay, so the remainder is not
        // negative. At 60 frames a second that is 82.817 s into the pulses, a phase of about 0.017
        // s and a scale near 1.008.
        double phase = std::fmod(elapsedAfter(frame, dt) - delay, 2 * half);
        double expected = phase < half ? 1 + 0.1 * phase / half : 1.1 - 0.1 * (phase - half) / half;
        ASSERT_NEAR(button->getScale(), expected, 1e-3) << "frame " << frame;
    }
    // The outer sequence counts as one action, however many are nested in it.
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, LongLoops,
                         ::testing::Values(LoopCase{"at_60_fps", kFrame}, LoopCase{"at_50_fps", 1.0f / 50},
                                           LoopCase{"tenths", 0.1f}, LoopCase{"jerky", 0.7f}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(ActionTest, RepeatForeverRunsAnInstantOncePerCycleWhateverTheFrameTime) {
    struct Case {
        float dt;
        int frames;
        int fires;
    };
    // The calls expected are the full half seconds after the start tick: 599 / 60 = 9.98 s gives
    // 19, 5 * 2 = 10 s gives 20, and 33 * 0.3 = 9.9 s gives 19. In the second case each frame
    // after the first has to make four calls.
    for (const Case& c : {Case{kFrame, 600, 19}, Case{2.0f, 6, 20}, Case{0.3f, 34, 19}}) {
        int fires = 0;
        Node* node = addNode();
        auto* count = CallFunc::create([&] { ++fires; });
        node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), count)));
        frames(c.frames, c.dt);
        EXPECT_EQ(fires, c.fires) << "dt " << c.dt;
        // The action would go on forever and its callback refers to this pass's `fires`, so it
        // must be gone before that variable is.
        node->removeFromParent();
    }
}

}  // namespace
