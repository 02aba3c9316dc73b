// The desktop frame pacing on a clock of the test's own: the frame's work moves the clock, the
// pacer's sleeps and event waits move it and are recorded, so that rates come out exact.

#include <gtest/gtest.h>

#include <vector>

#include "FramePacer.h"

namespace {

using desktop::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

Clock::duration seconds(double s) { return duration_cast<Clock::duration>(duration<double>(s)); }

constexpr double kInterval = 1.0 / 60;

// The time, the sleeps and event waits the pacer asked for, and input events due at set times.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::time_point> sleptUntil;
    std::vector<int> eventWaits;  // milliseconds asked for
    std::vector<Clock::time_point> events;

    FramePacer::Waits waits() {
        FramePacer::Waits w;
        w.now = [this] { return now; };
        w.sleepUntil = [this](Clock::time_point due) {
            sleptUntil.push_back(due);
            if (due > now) now = due;
        };
        w.waitForEvent = [this](int milliseconds) {
            eventWaits.push_back(milliseconds);
            const Clock::time_point deadline = now + std::chrono::milliseconds(milliseconds);
            for (auto at = events.begin(); at != events.end(); ++at)
                if (*at >= now && *at <= deadline) {
                    now = *at;
                    events.erase(at);
                    return true;
                }
            now = deadline;
            return false;
        };
        return w;
    }
    void work(double s) { now += seconds(s); }
};

TEST(FramePacer, OnTheScheduleTheRateIsOneFramePerIntervalExactly) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Schedule, kInterval, time.waits());
    const Clock::time_point start = time.now;
    pacer.waitForFrame(false, true);
    float dtSum = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        time.work(0.003 + 0.01 * (frame % 3) / 2);  // uneven work, always within the interval
        dtSum += pacer.waitForFrame(true, true);
    }
    EXPECT_EQ(time.now - start, seconds(600 * kInterval));
    EXPECT_NEAR(dtSum, 10.0f, 1e-3f);
    EXPECT_TRUE(time.eventWaits.empty()) << "a drawn frame sleeps; it does not wait for events";
}

TEST(FramePacer, AFrameLateByMoreThanAnIntervalStartsTheScheduleAfresh) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Schedule, kInterval, time.waits());
    pacer.waitForFrame(true, true);
    time.work(0.1);  // six intervals late
    const Clock::time_point late = time.now;
    EXPECT_NEAR(pacer.waitForFrame(true, true), 0.1f, 1e-4f);
    EXPECT_EQ(time.now, late) << "no sleep: the late frame starts at once";
    time.work(0.002);
    pacer.waitForFrame(true, true);
    EXPECT_EQ(time.now, late + seconds(kInterval)) << "the next one is due an interval later, no burst";
}

TEST(FramePacer, AfterAnUndrawnFrameAnEventWakesItEarly) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Schedule, kInterval, time.waits());
    pacer.waitForFrame(true, true);
    const Clock::time_point frameStart = time.now;
    time.work(0.001);
    time.events.push_back(frameStart + seconds(0.005));
    const float dt = pacer.waitForFrame(false, true);
    EXPECT_EQ(time.now, frameStart + seconds(0.005));
    EXPECT_NEAR(dt, 0.005f, 1e-5f);
    ASSERT_EQ(time.eventWaits.size(), 1u);
    EXPECT_EQ(time.eventWaits[0], 15);  // the 15.67 ms left, whole milliseconds; the rest is slept
    // Without an event the undrawn frame waits the full interval; the schedule keeps its beat.
    pacer.waitForFrame(false, true);
    EXPECT_EQ(time.now, frameStart + seconds(2 * kInterval));
}

TEST(FramePacer, ADisplayThatPacesSwapsIsNotWaitedForAgain) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Display, kInterval, time.waits());
    pacer.waitForFrame(false, true);
    for (int frame = 0; frame < 100; ++frame) {
        time.work(kInterval);  // the swap held the frame until the display's refresh
        EXPECT_NEAR(pacer.waitForFrame(true, true), float(kInterval), 1e-5f);
    }
    EXPECT_TRUE(time.sleptUntil.empty());
    EXPECT_EQ(pacer.getMode(), FramePacer::Mode::Display);
    // A frame that drew nothing did not swap: it waits an interval from the last start.
    const Clock::time_point lastStart = time.now;
    time.work(0.001);
    pacer.waitForFrame(false, true);
    EXPECT_EQ(time.now, lastStart + seconds(kInterval));
}

TEST(FramePacer, ADisplayThatDoesNotHoldSwapsBackGivesWayToTheSchedule) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Display, kInterval, time.waits());
    pacer.waitForFrame(false, true);
    for (int frame = 0; frame < 40; ++frame) {
        time.work(0.002);  // the swap returned at once
        pacer.waitForFrame(true, true);
    }
    EXPECT_EQ(pacer.getMode(), FramePacer::Mode::Schedule);
    const Clock::time_point start = time.now;
    for (int frame = 0; frame < 60; ++frame) {
        time.work(0.002);
        pacer.waitForFrame(true, true);
    }
    EXPECT_EQ(time.now, start + seconds(60 * kInterval));
}

TEST(FramePacer, BackToBackFramesNeitherWaitNorMeasure) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::BackToBack, kInterval, time.waits());
    for (bool drawn : {false, true, false}) {
        time.work(0.05);
        EXPECT_FLOAT_EQ(pacer.waitForFrame(drawn, true), float(kInterval));
    }
    EXPECT_TRUE(time.sleptUntil.empty());
    EXPECT_TRUE(time.eventWaits.empty());
}

TEST(FramePacer, InTheBackgroundItWaitsForAnEventAQuarterSecondAtATime) {
    FakeTime time;
    FramePacer pacer(FramePacer::Mode::Schedule, kInterval, time.waits());
    pacer.waitForFrame(true, true);
    const Clock::time_point start = time.now;
    EXPECT_FLOAT_EQ(pacer.waitForFrame(false, false), 0.25f);
    EXPECT_EQ(time.now, start + seconds(0.25));
    ASSERT_EQ(time.eventWaits.size(), 1u);
    EXPECT_EQ(time.eventWaits[0], 250);
}

}  // namespace
