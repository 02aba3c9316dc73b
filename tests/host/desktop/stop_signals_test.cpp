// The stop signals as the desktop host takes them, each case in a child process of its own (the
// signals are the process's, and an end at once ends it): the first signal asks for a stop and
// ends nothing; a second one, or the first left unanswered for the grace, keeps what it can and
// ends the process with 128 + the signal; a program the game starts gets the signals back.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/desktop/Process.h"
#include "host/desktop/StopSignals.h"
#include "support/common/ChildProcess.h"
#include "support/common/TempDir.h"

namespace {

using desktop::StopSignals;
using testing_support::runInChild;

// A generous bound on what must happen soon, so that a fault shows as a failure, never a hang.
constexpr auto kAtMost = std::chrono::seconds(20);

template <typename Condition>
bool soon(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + kAtMost;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct EndCase {
    const char* name;
    int first;
    int second;  // 0: none; the grace of 50 ms runs out
    int status;
};

TEST(StopSignals, TheFirstSignalAsksForAStopAndEndsNothing) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        testing_support::TempDir folder;
        const std::string kept = folder.file("kept");
        const testing_support::ChildOutcome outcome = runInChild([&]() -> std::string {
            StopSignals stop([&] { std::ofstream(kept) << "kept"; });
            if (!stop.isWatching()) return "not watching";
            ::kill(::getpid(), signal);
            if (!soon([&] { return stop.stopRequested(); })) return "no stop asked for";
            return stop.firstSignal() == signal ? "" : "another signal";
        });
        EXPECT_TRUE(outcome.exited) << desktop::signalName(signal) << " ended the process by " << outcome.signal;
        EXPECT_EQ(outcome.status, 0) << desktop::signalName(signal);
        EXPECT_EQ(outcome.report, "") << desktop::signalName(signal);
        EXPECT_FALSE(std::ifstream(kept).good()) << desktop::signalName(signal);
    }
}

TEST(StopSignals, ASecondSignalOrTheGraceRunningOutKeepsWhatItCanAndEndsAtOnce) {
    const EndCase cases[] = {
        {"SIGHUP then SIGTERM", SIGHUP, SIGTERM, 128 + SIGTERM},
        {"SIGTERM then SIGINT", SIGTERM, SIGINT, 128 + SIGINT},
        {"SIGINT twice", SIGINT, SIGINT, 128 + SIGINT},
        {"SIGTERM and no end", SIGTERM, 0, 128 + SIGTERM},
    };
    for (const EndCase& c : cases) {
        testing_support::TempDir folder;
        const std::string kept = folder.file("kept");
        const testing_support::ChildOutcome outcome = runInChild([&]() -> std::string {
            StopSignals stop([&] { std::ofstream(kept) << "kept"; }, std::chrono::milliseconds(50));
            ::kill(::getpid(), c.first);
            if (!soon([&] { return stop.stopRequested(); })) return "no stop asked for";
            if (c.second) ::kill(::getpid(), c.second);
            // The process ends here, with the watcher's exit status; returning is the failure.
            std::this_thread::sleep_for(kAtMost);
            return "not ended";
        });
        EXPECT_TRUE(outcome.exited) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.report, "") << c.name;
        EXPECT_TRUE(std::ifstream(kept).good()) << c.name << ": nothing was kept before the end";
    }
}

// The signal mask of a process, from the kernel's own account of it.
unsigned long long blockedSignalsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return ~0ull;
}

TEST(StopSignals, AreBlockedInEveryThreadOfTheGameAndNotInAProgramItStarts) {
    const testing_support::ChildOutcome outcome = runInChild([]() -> std::string {
        StopSignals stop(nullptr);
        sigset_t mask;
        std::thread([&] { pthread_sigmask(SIG_BLOCK, nullptr, &mask); }).join();
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            if (!sigismember(&mask, signal)) return std::string("a new thread takes ") + desktop::signalName(signal);
        const pid_t child = desktop::spawnProgram({"sleep", "20"});
        if (child < 0) return "sleep did not start";
        const unsigned long long blocked = blockedSignalsOf(child);
        ::kill(child, SIGKILL);
        desktop::waitForProgram(child);
        std::ostringstream report;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            if (blocked & (1ull << (signal - 1))) report << desktop::signalName(signal) << " blocked in sleep; ";
        return report.str();
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, "");
}

}  // namespace
