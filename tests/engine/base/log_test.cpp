// The log's sinks while other threads log: a removed sink is never called again, whatever another
// thread was doing with it, so the object it refers to may go right after the removal.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "support/common/LogCapture.h"

namespace {

using testing_support::LogCapture;

// Forces particular meetings of logging threads with the adding and removing of sinks, using
// promises as gates instead of sleeps, so the order of steps does not depend on timing. One thread
// is held inside a sink while another removes that sink or a different one. The last test instead
// lets several writers run freely while sinks come and go, and counts the lines that arrive.
TEST(LogSinks, ARemovedSinkIsNotCalledWithALineAlreadyOnItsWay) {
    // The writer thread is inside the first sink with the second still to call when the second
    // is removed and what it writes to is freed.
    std::promise<void> writerInside, gateOpen;
    // Shared, because a plain future can only be moved, and the lambda that holds it must be
    // copyable to be stored in a std::function.
    std::shared_future<void> opened = gateOpen.get_future().share();
    int gate = engine::addLogSink([&writerInside, opened](const std::string& line) {
        // Other lines pass through: a second set_value on the promise would throw.
        if (line != "through the gate") return;
        writerInside.set_value();
        opened.wait();
    });
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
    auto seen = std::make_unique<std::vector<std::string>>();
    // The flag is tested before the pointer is used, so a late call is counted and does not write
    // into freed memory.
    int victim = engine::addLogSink([&removed, &callsAfterRemoval, lines = seen.get()](const std::string& line) {
        if (removed) {
            ++callsAfterRemoval;
            return;
        }
        lines->push_back(line);
    });

    std::thread writer([] { engine::log("through the gate"); });
    writerInside.get_future().wait();
    // The writer is still held in the first sink, and the gate opens further down. The removal
    // must therefore not wait for the whole line to be delivered, or the test would never get on.
    engine::removeLogSink(victim);
    // Set after the removal has returned, so a call that ended before it is not counted as late.
    removed = true;
    seen.reset();
    gateOpen.set_value();
    writer.join();
    engine::removeLogSink(gate);

    EXPECT_EQ(callsAfterRemoval, 0);
}

// Whether the thread `tid` of this process sleeps in the kernel (waits on a lock, a condition, a
// read) rather than runs or is ready to run.
bool threadSleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');  // the state follows the parenthesised command name
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

TEST(LogSinks, ARemovalReturnsOnlyOnceTheSinksCallOnAnotherThreadHasEnded) {
    std::promise<void> callStarted, callMayEnd;
    std::shared_future<void> mayEnd = callMayEnd.get_future().share();
    std::atomic<bool> reached{false};
    int sink = engine::addLogSink([&](const std::string& line) {
        if (line == "probe") {
            reached = true;
            return;
        }
        callStarted.set_value();
        mayEnd.wait();
    });

    std::thread writer([] { engine::log("a slow sink"); });
    callStarted.get_future().wait();
    std::atomic<pid_t> removerId{0};
    std::atomic<bool> removalReturned{false};
    std::thread remover([&] {
        removerId = gettid();
        engine::removeLogSink(sink);
        removalReturned = true;
    });
    // The sink is out of the log once a line logged here no longer reaches it: the remover took
    // it out under the log's lock and has let go of the lock since. The log is probed whenever
    // the remover sleeps, since it may first sleep for another reason (its start, that lock).
    while (!removalReturned) {
        if (removerId == 0 || !threadSleeps(removerId)) continue;
        reached = false;
        engine::log("probe");
        if (!reached) break;
    }
    // From there the remover has nothing left but to wait for the call, asleep, or to return: the
    // call ends only once it has done one or the other.
    while (!removalReturned && !threadSleeps(removerId)) {
    }
    const bool returnedDuringTheCall = removalReturned;
    callMayEnd.set_value();
    writer.join();
    remover.join();

    EXPECT_FALSE(returnedDuringTheCall);
    EXPECT_TRUE(removalReturned);
}

TEST(LogSinks, ASinkMayRemoveItselfAndLogWhileItRuns) {
    LogCapture capture;
    int id = 0;
    int calls = 0;
    // The sink needs its own id, which is known only after addLogSink returns; capturing by
    // reference lets it read the value later.
    id = engine::addLogSink([&](const std::string& line) {
        if (line != "first") return;
        ++calls;
        // This removal runs inside the very call it would otherwise wait for, so it must not wait
        // for its own thread, or it would block forever.
        engine::removeLogSink(id);
        engine::log("from inside the sink");
    });
    engine::log("first");
    // The sink is gone by now, so calls stays at 1.
    engine::log("first");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.count("from inside the sink"), 1);
}

TEST(LogSinks, EveryLineOfSeveralThreadsArrivesWhileSinksComeAndGo) {
    constexpr int kThreads = 4, kLines = 200;
    LogCapture all;
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) engine::log("writer %d line %d", t, i);
        });
    std::thread churn([&writing] {
        while (writing) std::make_unique<LogCapture>().reset();
    });
    // The writers finish before the churning thread is told to stop, so sinks are added and
    // removed for as long as lines are being written.
    for (std::thread& writer : writers) writer.join();
    writing = false;
    churn.join();

    // Four writers of 200 lines each, 800 in all, with none lost or doubled.
    EXPECT_EQ(all.count("writer "), kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) {
        // The last line is number 199, and its text is not part of a longer number here, so a
        // match by contained text finds it once.
        EXPECT_EQ(all.count(engine::stringFormat("writer %d line %d", t, kLines - 1)), 1);
    }
}

}  // namespace
