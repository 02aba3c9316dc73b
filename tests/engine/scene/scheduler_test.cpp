// The scheduler: when once-only and repeating timers fire under small and large frame times,
// the order of per-frame updates, pausing, and callbacks that change the schedule while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {

// Drives the Director's scheduler with chosen frame times and checks what runs in which frame. The
// fixture keeps a running root node and a log; frames() writes a marker, updates the scheduler and
// drains the autorelease pool, while timer callbacks and Ticker nodes append their entries between
// the markers. Tests compare the log as a whole or ask framesOf() for the frame numbers of one
// entry. The parameterized suites hold their expected results as data. After a test the number of
// live Ref objects must be back at its starting value, so a node that stayed alive fails it.
constexpr float kFrame = 1.0f / 60;
constexpr unsigned kForever = Scheduler::REPEAT_FOREVER;

using Log = std::vector<std::string>;

// A node whose per-frame update writes its name into a log and then runs an optional hook.
class Ticker final : public Node {
public:
    static Ticker* create(const std::string& name, Log* log) {
        return createWith(new Ticker(), &Ticker::init, name, log);
    }
    bool init(const std::string& name, Log* log) {
        setName(name);
        _log = log;
        return Node::init();
    }
    void update(float) override {
        // Logged before the hook runs, so the entry is there even when the hook unschedules this
        // ticker.
        _log->push_back(getName());
        if (onUpdate) onUpdate();
    }
    // Empty by default. A hook that uses its own ticker should capture a raw pointer: a RefPtr
    // stored inside the node would keep that node alive.
    std::function<void()> onUpdate;

private:
    Ticker() = default;
    // Borrowed, not owned: the log must outlive the ticker's last update.
    Log* _log = nullptr;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scheduler = Director::getInstance()->getScheduler();
        // Counted after the Director is obtained and before the root is created, so the root must
        // be gone again when TearDown compares.
        _liveAtStart = Ref::liveObjectCount();
        root = Node::create();
        // Children added to a running root run too; targets outside a running tree stay paused.
        root->onEnter();
    }

    // The order matters: the root leaves, clears its schedule and loses the fixture's reference,
    // then the drain frees what the pool still held, and only then are objects counted. The
    // Director goes last because it already existed when the baseline was taken.
    void TearDown() override {
        root->onExit();
        root->cleanup();
        root.reset();
        AutoreleasePool::instance().drain();
        EXPECT_EQ(Ref::liveObjectCount(), _liveAtStart);
        Director::destroyInstance();
    }

    // The returned pointer is borrowed. Once the pool is drained, the root's reference keeps the
    // ticker alive, so removing it from the root destroys it unless a test holds a RefPtr.
    Ticker* addTicker(const std::string& name) {
        Ticker* ticker = Ticker::create(name, &log);
        root->addChild(ticker);
        return ticker;
    }

    // Runs `count` frames, writing "frame N" before each into the log.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Numbering starts at 1 and carries on over several calls: frames(5) twice gives
            // frames 1 to 5, then 6 to 10.
            ++_frame;
            log.push_back("frame " + std::to_string(_frame));
            scheduler->update(dt);
            // Without this the pool would go on holding new nodes, and a test that drops the last
            // other reference would not see the node destroyed.
            AutoreleasePool::instance().drain();
        }
    }

    // The frames in which `entry` was logged, in order.
    std::vector<int> framesOf(const std::string& entry) const {
        std::vector<int> found;
        // Stays 0 for entries logged before the first marker.
        int frame = 0;
        for (const std::string& line : log) {
            // Searching backwards from position 0 tests just the prefix. A test's own entries must
            // not begin with "frame ", or they would be taken for markers.
            if (line.rfind("frame ", 0) == 0) frame = std::stoi(line.substr(6));
            // An entry logged three times in one frame gives that number three times, which the
            // catch-up cases rely on.
            if (line == entry) found.push_back(frame);
        }
        return found;
    }

    SchedulerCallback logs(const std::string& entry) {
        return [this, entry](float) { log.push_back(entry); };
    }

    Scheduler* scheduler = nullptr;
    RefPtr<Node> root;
    Log log;

private:
    long _liveAtStart = 0;
    int _frame = 0;
};

struct OnceCase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    float delay, dt;
    // The frame, counted from 1, in which the timer must fire; the times above are in seconds.
    int frame;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const OnceCase& c, std::ostream* os) { *os << c.name; }

class ScheduleOnce : public SchedulerTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(ScheduleOnce, FiresOnceWhenTheAccumulatedTimeReachesTheDelay) {
    const OnceCase& c = GetParam();
    float argument = 0;
    scheduler->scheduleOnce(
        [&](float elapsed) {
            argument = elapsed;
            log.push_back("fired");
        },
        root.get(), c.delay, false, "once");
    // The latest expected frame is 90, so the frames left over would show a second firing.
    frames(200, c.dt);
    EXPECT_EQ(framesOf("fired"), std::vector<int>{c.frame});
    // The callback receives the accumulated time. The tolerance is for rounding: 36 float
    // additions of 1/60 need not give exactly 0.6.
    EXPECT_GE(argument, c.delay - 1e-5f);
    EXPECT_FALSE(scheduler->isScheduled("once", root.get()));
}

// The frame is the delay divided by the frame time, rounded up, and at least 1: 0.6 s at 60 frames
// a second gives 36, and 0.5 s in steps of 0.3 s is passed at 0.6 s, in frame 2.
INSTANTIATE_TEST_SUITE_P(
    Delays, ScheduleOnce,
    ::testing::Values(OnceCase{"thumbnail_lock", 0.6f, kFrame, 36}, OnceCase{"scene_change", 1.5f, kFrame, 90},
                      OnceCase{"one_second_at_50_fps", 1.0f, 1.0f / 50, 50}, OnceCase{"no_delay", 0.0f, kFrame, 1},
                      OnceCase{"under_a_frame", 0.01f, kFrame, 1}, OnceCase{"long_frames", 0.5f, 0.3f, 2}),
    [](const ::testing::TestParamInfo<OnceCase>& info) { return std::string(info.param.name); });

struct RepeatCase {
    const char* name;
    float interval;
    // Firings after the first one: 2 means three in all, 4 means five.
    unsigned repeat;
    // A delay above zero takes the place of the first interval: delay 1.0 and interval 0.25 fire
    // at 1.0, 1.25 and 1.5 s, which are frames 60, 75 and 90.
    float delay, dt;
    int frames;
    std::vector<int> fireFrames;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatingTimer : public SchedulerTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingTimer, FiresOncePerIntervalCovered) {
    const RepeatCase& c = GetParam();
    scheduler->schedule(logs("fired"), root.get(), c.interval, c.repeat, c.delay, false, "tick");
    frames(c.frames, c.dt);
    EXPECT_EQ(framesOf("fired"), c.fireFrames);
}

// A long frame fires once for each interval it completes, and the remainder carries over: with
// interval 0.1 and frames of 0.35 s the totals after each frame are 3, 7 and 10, so 3, 4 and 3
// firings. An interval of 0 means once per frame, with no catching up.
INSTANTIATE_TEST_SUITE_P(
    Timers, RepeatingTimer,
    ::testing::Values(RepeatCase{"half_seconds", 0.5f, kForever, 0, kFrame, 100, {30, 60, 90}},
                      RepeatCase{"every_frame", 0, kForever, 0, kFrame, 4, {1, 2, 3, 4}},
                      RepeatCase{"every_frame_after_a_delay", 0, kForever, 0.05f, kFrame, 5, {3, 4, 5}},
                      RepeatCase{"three_times_after_a_second", 0.25f, 2, 1.0f, kFrame, 200, {60, 75, 90}},
                      RepeatCase{"long_frames_catch_up", 0.1f, kForever, 0, 0.35f, 3, {1, 1, 1, 2, 2, 2, 2, 3, 3, 3}},
                      RepeatCase{"long_frame_stops_at_its_count", 0.1f, 4, 0, 10.0f, 3, {1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderBeforeTimers) {
    // Scheduled first but expected last in each frame: updates run before timers whatever the
    // order of registration.
    scheduler->schedule(logs("timer"), root.get(), 0, kForever, 0, false, "timer");
    scheduler->scheduleUpdate(addTicker("b0"), 0, false);
    scheduler->scheduleUpdate(addTicker("late"), 5, false);
    scheduler->scheduleUpdate(addTicker("early"), -1, false);
    scheduler->scheduleUpdate(addTicker("c0"), 0, false);
    frames(2);
    EXPECT_EQ(log, (Log{"frame 1", "early", "b0", "c0", "late", "timer",  //
                        "frame 2", "early", "b0", "c0", "late", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    Ticker* ticker = addTicker("ticker");
    scheduler->scheduleUpdate(ticker, 0, false);
    scheduler->scheduleOnce(logs("fired"), ticker, 0.5f, false, "once");
    frames(10);
    scheduler->pauseTarget(ticker);
    EXPECT_TRUE(scheduler->isTargetPaused(ticker));
    frames(20);
    scheduler->resumeTarget(ticker);
    frames(40);
    // Ten frames count before the pause and the 20 paused ones do not, so the 30 frames that make
    // 0.5 s are complete at 10 + 20 + 20 = 50.
    EXPECT_EQ(framesOf("fired"), std::vector<int>{50});
    EXPECT_EQ(framesOf("ticker").size(), 50u);
}

// Nodes schedule through the scheduler: paused while outside the running tree, cleared by cleanup.
TEST_F(SchedulerTest, NodesFollowTheirLifecycle) {
    // The RefPtr keeps the ticker alive while it has no parent, as frames() drains the pool before
    // it joins the root and again after it leaves.
    RefPtr<Ticker> ticker = Ticker::create("ticker", &log);
    ticker->scheduleUpdate();
    ticker->scheduleOnce(logs("once"), 0.05f, "once");
    frames(5);
    EXPECT_TRUE(framesOf("ticker").empty());
    root->addChild(ticker.get());
    frames(5);
    EXPECT_EQ(framesOf("ticker"), (std::vector<int>{6, 7, 8, 9, 10}));
    // The delay starts to count on entering the tree: 0.05 s is three frames, so 6, 7 and 8.
    EXPECT_EQ(framesOf("once"), std::vector<int>{8});
    ticker->schedule(logs("repeat"), 0, "repeat");
    ticker->removeFromParent();  // with cleanup
    frames(5);
    EXPECT_EQ(framesOf("ticker").size(), 5u);
    EXPECT_TRUE(framesOf("repeat").empty());
    EXPECT_FALSE(ticker->isScheduled("repeat"));
}

// A fired callback may hold the last reference of a node that has timers of its own.
TEST_F(SchedulerTest, ReleasingAFiredCallbackMayDestroyANodeWithTimers) {
    RefPtr<Ticker> held = Ticker::create("held", &log);
    held->schedule(logs("held timer"), 1.0f, "timer");
    held->scheduleUpdate();
    // Firing after the autorelease pool let go of the node, the callback holds its last reference.
    scheduler->scheduleOnce([held](float) { held->setTag(1); }, root.get(), 2.5f * kFrame, false, "once");
    held.reset();
    frames(3);
    // The held node never enters the tree, so neither its update nor its timer logs anything. That
    // it was really destroyed shows in TearDown's object count.
    EXPECT_EQ(log, (Log{"frame 1", "frame 2", "frame 3"}));
    EXPECT_FALSE(scheduler->isScheduled("once", root.get()));
}

struct ChangeCase {
    const char* name;
    // Arranges the schedule of tickers a and b; the callbacks change it while the scheduler runs.
    std::function<void(Scheduler* s, Ticker* a, Ticker* b, Log& log)> arrange;
    Log expected;  // the log of three frames
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The cases are built before a fixture exists, so they cannot use logs(); the log reaches them
// through arrange instead.
SchedulerCallback logTo(Log& log, const std::string& entry) {
    return [&log, entry](float) { log.push_back(entry); };
}

class ChangesDuringUpdate : public SchedulerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesDuringUpdate, TakeEffectSafely) {
    const ChangeCase& c = GetParam();
    Ticker* a = addTicker("a");
    Ticker* b = addTicker("b");
    c.arrange(scheduler, a, b, log);
    // Both tickers are children of the running root, so their timers and updates are not paused.
    frames(3);
    EXPECT_EQ(log, c.expected);
}

// Expected logs include the frame markers, so a call that is missing, extra or in the wrong frame
// fails the case.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangesDuringUpdate,
    ::testing::Values(ChangeCase{"timer_unschedules_itself",
                                 [](Scheduler* s, Ticker* a, Ticker*, Log& log) {
                                     s->schedule(
                                         [&log, s, a](float) {
                                             log.push_back("self");
                                             s->unschedule("self", a);
                                         },
                                         a, 0, kForever, 0, false, "self");
                                 },
                                 {"frame 1", "self", "frame 2", "frame 3"}},
                      ChangeCase{"timer_unschedules_a_later_timer_of_another_target",
                                 [](Scheduler* s, Ticker* a, Ticker* b, Log& log) {
                                     s->schedule(
                                         [&log, s, b](float) {
                                             log.push_back("first");
                                             // The timer of a runs before that of b, so "second"
                                             // is removed before its first turn and does not
                                             // appear even in frame 1.
                                             s->unschedule("second", b);
                                         },
                                         a, 0, kForever, 0, false, "first");
                                     s->schedule(logTo(log, "second"), b, 0, kForever, 0, false, "second");
                                 },
                                 {"frame 1", "first", "frame 2", "first", "frame 3", "first"}},
                      ChangeCase{"timer_schedules_a_new_one_that_starts_next_frame",
                                 [](Scheduler* s, Ticker* a, Ticker* b, Log& log) {
                                     s->scheduleOnce(
                                         [&log, s, b](float) {
                                             log.push_back("parent");
                                             // With interval 0 the child would be due at once, yet
                                             // it must wait for frame 2, although it is added
                                             // while timers are running.
                                             s->schedule(logTo(log, "child"), b, 0, kForever, 0, false, "child");
                                         },
                                         a, 0, false, "parent");
                                 },
                                 {"frame 1", "parent", "frame 2", "child", "frame 3", "child"}},
                      ChangeCase{"update_unschedules_itself_and_schedules_another",
                                 [](Scheduler* s, Ticker* a, Ticker* b, Log&) {
                                     s->scheduleUpdate(a, 0, false);
                                     a->onUpdate = [s, a, b] {
                                         s->unscheduleUpdate(a);
                                         // Priority -5 comes before the 0 now running, but b still
                                         // has its first update in frame 2.
                                         s->scheduleUpdate(b, -5, false);
                                     };
                                 },
                                 {"frame 1", "a", "frame 2", "b", "frame 3", "b"}},
                      ChangeCase{"timer_clears_everything",
                                 [](Scheduler* s, Ticker* a, Ticker* b, Log& log) {
                                     s->scheduleUpdate(b, 0, false);
                                     // 0.03 s lies between one frame (0.0167) and two (0.0333), so
                                     // this fires in frame 2: after b's update, and before
                                     // "after", which is then dropped within the same frame.
                                     s->scheduleOnce(
                                         [&log, s](float) {
                                             log.push_back("clear");
                                             s->unscheduleAll();
                                         },
                                         a, 0.03f, false, "clear");
                                     s->schedule(logTo(log, "after"), b, 0, kForever, 0, false, "after");
                                 },
                                 {"frame 1", "b", "after", "frame 2", "b", "clear", "frame 3"}},
                      ChangeCase{"timer_destroys_the_target_of_a_later_timer",
                                 [](Scheduler* s, Ticker* a, Ticker* b, Log& log) {
                                     // Firing in frame 2 matters: the pool is drained at the end
                                     // of frame 1, and until then it would keep b alive.
                                     s->scheduleOnce(
                                         [&log, b](float) {
                                             log.push_back("remove b");
                                             b->removeFromParentAndCleanup(false);  // its last owner: b is destroyed
                                         },
                                         a, 0.03f, false, "remove");
                                     s->schedule(logTo(log, "b's timer"), b, 0, kForever, 0, false, "b");
                                 },
                                 {"frame 1", "b's timer", "frame 2", "remove b", "frame 3"}},
                      ChangeCase{"rescheduling_a_key_keeps_one_timer",
                                 [](Scheduler* s, Ticker* a, Ticker*, Log& log) {
                                     s->schedule(
                                         [&log, s, a](float) {
                                             log.push_back("tick");
                                             // Same key and target as the running timer: the
                                             // existing callback stays, so "replacement" is never
                                             // logged and "tick" appears once a frame.
                                             s->schedule(logTo(log, "replacement"), a, 0, kForever, 0, false, "tick");
                                         },
                                         a, 0, kForever, 0, false, "tick");
                                 },
                                 {"frame 1", "tick", "frame 2", "tick", "frame 3", "tick"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
