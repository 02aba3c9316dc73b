// How long the game takes from SIGTERM to its end, as the desktop logging out sees it: the real
// binary of this build tree (offscreen, frames paced in real time) on the title, after a choice
// (F11: full screen, kept in the store), in a home folder of its own.
//  - StoreFree: every change is on storage already; the close only lets go.
//  - StoreHeld: another process holds the store, so the choice waits: the close waits for the
//    store (UserDefault::kBusyWaitsAtExit) and then keeps it in the file beside the store.
// Each iteration stops one game of each kind, interleaved; the counters give the medians and the
// slowest of the five, in milliseconds, and how many games ended with a status other than 0
// (a game that has not ended 0.85 s after the signal ends at once with 128 + the signal).
// Run pinned to two cores for the figures that are compared: taskset -c 0,1 bench/stop_bench.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveUnpacker.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/common/StoreHolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kGiveUpAfter = std::chrono::seconds(120);

// The archive unpacked once for every game of the run, removed at the end.
class SharedCache {
public:
    SharedCache() : _folder(fs::temp_directory_path() / ("verdalo-stop-bench-cache-" + std::to_string(getpid()))) {
        desktop::unpackArchive(VERDALO_BUILD_DIR "/resources.zip", VERDALO_ARCHIVE_PASSWORD,
                               (_folder / "verdalo").string());
    }
    ~SharedCache() { fs::remove_all(_folder); }
    const fs::path& folder() const { return _folder; }

private:
    fs::path _folder;
};

const fs::path& unpackedCache() {
    static const SharedCache cache;
    return cache.folder();
}

class GameHome {
public:
    GameHome() : _path(fs::temp_directory_path() / ("verdalo-stop-bench-" + std::to_string(getpid()))) {
        fs::remove_all(_path);
        fs::create_directories(_path / "data" / "verdalo");
        fs::create_directories(_path / "config");
        engine::UserDefault::setStorePath(storeFile());
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath("");
        std::ofstream(file("session.txt")) << "until 120 VERDALO : MainScreen\nwait 2.5\nkey F11\nwait 0.2\nshot "
                                           << file("chosen.png") << "\nwait 600\n";
    }
    ~GameHome() { fs::remove_all(_path); }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    std::string file(const std::string& name) const { return (_path / name).string(); }
    std::string storeFile() const { return (_path / "data" / "verdalo" / "UserDefault.sqlite").string(); }
    std::vector<std::string> environment() const {
        const std::map<std::string, std::string> overrides = {
            {"HOME", _path.string()},
            {"XDG_CACHE_HOME", unpackedCache().string()},
            {"XDG_DATA_HOME", (_path / "data").string()},
            {"XDG_CONFIG_HOME", (_path / "config").string()},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "none"},
        };
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string line = *entry;
            if (!overrides.count(line.substr(0, line.find('=')))) environment.push_back(line);
        }
        for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
        return environment;
    }

private:
    fs::path _path;
};

struct Stop {
    double milliseconds = -1;  // negative: the game did not reach its choice or did not end
    int status = -1;
};

// Starts the game, waits for its choice, sends SIGTERM and times the end.
Stop stopAfterTheChoice(bool held) {
    GameHome home;
    std::unique_ptr<testing_support::StoreHolder> holder;
    if (held) {
        holder = std::make_unique<testing_support::StoreHolder>(home.storeFile());
        if (!holder->hold()) return {};
    }
    std::vector<std::string> argv = {VERDALO_BUILD_DIR "/verdalo", "--offscreen", "--script", home.file("session.txt")};
    std::vector<std::string> environment = home.environment();
    std::vector<char*> args, env;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, home.file("session.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    Stop stop;
    const Clock::time_point giveUp = Clock::now() + kGiveUpAfter;
    while (!fs::exists(home.file("chosen.png")) && Clock::now() < giveUp && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point signalled = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            stop.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
            stop.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (ended < 0 || Clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return stop;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void FromSigtermToTheEnd(benchmark::State& state) {
    std::vector<double> storeFree, storeHeld;
    int otherStatus = 0;
    for (auto _ : state) {
        const Stop a = stopAfterTheChoice(false), b = stopAfterTheChoice(true);
        if (a.milliseconds < 0 || b.milliseconds < 0) {
            state.SkipWithError("a game did not reach its choice or did not end");
            return;
        }
        storeFree.push_back(a.milliseconds);
        storeHeld.push_back(b.milliseconds);
        otherStatus += (a.status != 0) + (b.status != 0);
        state.SetIterationTime((a.milliseconds + b.milliseconds) / 1000);
    }
    state.counters["store_free_median_ms"] = median(storeFree);
    state.counters["store_free_slowest_ms"] = *std::max_element(storeFree.begin(), storeFree.end());
    state.counters["store_held_median_ms"] = median(storeHeld);
    state.counters["store_held_slowest_ms"] = *std::max_element(storeHeld.begin(), storeHeld.end());
    state.counters["status_not_0"] = otherStatus;
}
BENCHMARK(FromSigtermToTheEnd)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
