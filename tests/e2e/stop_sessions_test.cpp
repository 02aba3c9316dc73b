// The real binary asked to stop by a signal, as the desktop logging out, the system shutting down,
// Ctrl+C or a closed terminal ask it: after a choice on the title it gets SIGTERM, SIGINT or
// SIGHUP and ends with status 0, the choice on storage; with the store held by another program,
// the choice waits in the file beside the store and the next start saves it. A locked game ends
// all the same. Two signals at once end it at once (128 + the second) with the file written.
// The time from the signal to the end is printed for each run ("measured"); the figures on an
// optimised build come from bench/stop_bench.
// ctest-labels: threads

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "GameSession.h"
#include "ParkRehearsal.h"
#include "engine/platform/UserDefault.h"
#include "host/desktop/StopSignals.h"
#include "support/common/ChildProcess.h"
#include "support/common/StoreHolder.h"

namespace {

namespace fs = std::filesystem;
using e2e::Script;
using Clock = std::chrono::steady_clock;

// Bounds on what must happen, generous so that a fault shows as a failure and never as a hang.
constexpr double kTitleAtMostSeconds = 300;
constexpr double kEndAtMostSeconds = 30;

struct StopCase {
    const char* name;
    int signal;
    bool held;    // another program holds the store from before the start to after the end
    bool locked;  // started with --lock: the close request opens the gate, the choice is the lock
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

bool storedTrue(const std::string& storeFile, const char* key) {
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath(storeFile);
    const bool value = engine::UserDefault::getInstance()->getBoolForKey(key, false);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
    return value;
}

std::vector<std::string> waitingFiles(const e2e::SessionHome& home) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(home.writableFolder()))
        if (entry.path().filename().string().rfind("UserDefault.sqlite.pending-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// A session on the title that makes its choice, shows it in `chosen`, and then waits for a signal.
struct ChoiceSession {
    ChoiceSession(const StopCase& c, const std::string& name) : stopCase(c) {
        home.useUnpackedArchive();
        e2e::writeStore(home.storeFile(), e2e::helpAlreadyShown());
        // Forked before the game opens the store, and holding it until the test lets go.
        if (c.held) {
            holder = std::make_unique<testing_support::StoreHolder>(home.storeFile());
            held = holder->hold();
        }
        Script script;
        script.waitForTitle();
        if (c.locked)
            script.close();
        else
            script.key("F11");
        script.wait(0.2f).shot(chosen).wait(600);
        game.emplace(home, script, name, c.locked ? std::vector<std::string>{"--lock"} : std::vector<std::string>{});
    }

    // True once the choice is made; false when the game ended before or took too long.
    bool choiceMade() {
        const auto until = Clock::now() + std::chrono::duration<double>(kTitleAtMostSeconds);
        while (!fs::exists(chosen)) {
            if (game->wait(0) != -1 || Clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The key the choice is kept under.
    const char* key() const { return stopCase.locked ? "ChildLock" : "FullScreen"; }

    // Waits for the end: the exit status, -1 when it did not end; the time since `signalled` is
    // printed.
    int end(Clock::time_point signalled, const std::string& what) {
        const int status = game->wait(kEndAtMostSeconds);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
        std::cout << "[ measured ] " << what << ": the game ended " << ms << " ms after the signal" << std::endl;
        ::testing::Test::RecordProperty("milliseconds_to_end", std::to_string(int(ms)));
        return status;
    }

    // The next start with the store free saves what waited for it.
    void expectSavedAtTheNextStart() {
        ASSERT_TRUE(holder->release());
        const e2e::GameRun next = e2e::runGame(home, Script().quit(), std::string(stopCase.name) + "_next");
        EXPECT_EQ(next.exitStatus, 0) << next.log;
        EXPECT_TRUE(next.logged("of an earlier game waited in")) << next.log;
        EXPECT_TRUE(waitingFiles(home).empty());
        EXPECT_TRUE(storedTrue(home.storeFile(), key()));
    }

    const StopCase stopCase;
    e2e::SessionHome home;
    const std::string chosen = home.file("chosen.png");
    std::unique_ptr<testing_support::StoreHolder> holder;
    bool held = false;
    std::optional<e2e::StartedGame> game;  // started last, once the store is set up
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsTheGameWithStatusZeroAndTheChoiceSaved) {
    const StopCase& c = GetParam();
    ChoiceSession session(c, c.name);
    ASSERT_TRUE(!c.held || session.held);
    ASSERT_GT(session.game->pid(), 0);
    ASSERT_TRUE(session.choiceMade()) << session.game->log();

    const Clock::time_point signalled = Clock::now();
    ASSERT_EQ(::kill(session.game->pid(), c.signal), 0);
    const int status = session.end(signalled, c.name);
    const e2e::GameRun run{status, session.game->log()};
    ASSERT_NE(status, -1) << "the game did not end within " << kEndAtMostSeconds << " s\n" << run.log;
    EXPECT_EQ(status, 0) << run.log;
    EXPECT_TRUE(run.faultLines().empty()) << run.faultLines().front();
    EXPECT_EQ(run.timesLogged(std::string("Stop: ") + desktop::signalName(c.signal)), 1) << run.log;

    if (!c.held) {
        EXPECT_TRUE(waitingFiles(session.home).empty()) << "nothing waits when the store is free";
        EXPECT_TRUE(storedTrue(session.home.storeFile(), session.key()));
        return;
    }
    EXPECT_TRUE(run.logged("1 change could not be saved in " + session.home.storeFile() + " yet; kept in")) << run.log;
    ASSERT_EQ(waitingFiles(session.home).size(), 1u);
    session.expectSavedAtTheNextStart();
}

const StopCase kStops[] = {
    {"SIGTERM", SIGTERM, false, false},
    {"SIGINT", SIGINT, false, false},
    {"SIGHUP", SIGHUP, false, false},
    {"SIGTERM_StoreHeld", SIGTERM, true, false},
    {"SIGINT_StoreHeld", SIGINT, true, false},
    {"SIGHUP_StoreHeld", SIGHUP, true, false},
    {"SIGTERM_LockedWithTheGateOpen", SIGTERM, false, true},
};

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// Signals that wait together are taken together, the lowest number first: SIGHUP asks for the
// stop, SIGTERM ends the game at once, before the close could wait for the held store.
TEST(SecondStopSignal, EndsTheGameAtOnceWithTheChoiceKeptBesideTheStore) {
    const StopCase c{"SIGHUP_SIGTERM_StoreHeld", SIGHUP, true, false};
    ChoiceSession session(c, c.name);
    ASSERT_TRUE(session.held);
    ASSERT_GT(session.game->pid(), 0);
    ASSERT_TRUE(session.choiceMade()) << session.game->log();

    ASSERT_EQ(::kill(session.game->pid(), SIGSTOP), 0);
    int stopped = 0;
    ASSERT_EQ(::waitpid(session.game->pid(), &stopped, WUNTRACED), session.game->pid());
    ASSERT_TRUE(WIFSTOPPED(stopped));
    ::kill(session.game->pid(), SIGHUP);
    ::kill(session.game->pid(), SIGTERM);
    const Clock::time_point signalled = Clock::now();
    ::kill(session.game->pid(), SIGCONT);
    const int status = session.end(signalled, c.name);
    const e2e::GameRun run{status, session.game->log()};
    ASSERT_NE(status, -1) << "the game did not end within " << kEndAtMostSeconds << " s\n" << run.log;
    EXPECT_EQ(status, 128 + SIGTERM) << run.log;
    EXPECT_TRUE(run.logged("Stop: SIGTERM came too; ending the game at once")) << run.log;
    EXPECT_TRUE(run.logged("1 change could not be saved in " + session.home.storeFile() + " yet; kept in")) << run.log;
    ASSERT_EQ(waitingFiles(session.home).size(), 1u);
    session.expectSavedAtTheNextStart();
}

}  // namespace
