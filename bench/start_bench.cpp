// How long the game takes from its start to the first frame of the title screen, as a family sees
// it: the real binary of this build tree (offscreen, frames paced in real time), in a home folder
// of its own. Its log line `Analytics: screen "VERDALO : MainScreen"` is written while the title's
// first frame is built, and marks it.
//  - FirstStartAgainstLaterStart: each iteration starts the game with an empty cache (cold: the
//    archive is unpacked) and then again with the cache it left (warm: the cache is checked), so
//    the two are interleaved; counters give the medians of each and of their difference. With
//    VERDALO_OTHER_GAME naming another build's binary (beside its Bundle/ and resources.zip), each
//    iteration starts that one the same way too, for a comparison of two builds ("other_...").
//  - CacheCheck / UnpackAfresh: the host's part of a warm and of a cold start alone, in this
//    process (the warm start's check of every file, sizes and CRC-32s; the whole unpacking).
// Run pinned to two cores for the figures that are compared: taskset -c 0,1 bench/start_bench.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ArchiveUnpacker.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kTitleLine = "Analytics: screen \"VERDALO : MainScreen\"";
const std::string kArchive = VERDALO_BUILD_DIR "/resources.zip";
const char* const kPassword = VERDALO_ARCHIVE_PASSWORD;
constexpr auto kGiveUpAfter = std::chrono::seconds(120);

class TemporaryHome {
public:
    explicit TemporaryHome(const std::string& name)
        : _path(fs::temp_directory_path() / ("verdalo-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(_path);
        for (const char* sub : {"cache", "data", "config"}) fs::create_directories(_path / sub);
    }
    ~TemporaryHome() { fs::remove_all(_path); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    fs::path path() const { return _path; }
    std::string cache() const { return (_path / "cache" / "verdalo").string(); }

private:
    fs::path _path;
};

std::vector<std::string> gameEnvironment(const TemporaryHome& home) {
    const std::map<std::string, std::string> overrides = {
        {"HOME", home.path().string()},
        {"XDG_CACHE_HOME", (home.path() / "cache").string()},
        {"XDG_DATA_HOME", (home.path() / "data").string()},
        {"XDG_CONFIG_HOME", (home.path() / "config").string()},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "none"},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string line = *entry;
        if (!overrides.count(line.substr(0, line.find('=')))) environment.push_back(line);
    }
    for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
    return environment;
}

// Seconds from the game's start to its title line; negative when it never came.
double secondsToTitle(const std::string& binary, const TemporaryHome& home) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> argv = {binary, "--offscreen", "--size", "1024x768"};
    std::vector<std::string> environment = gameEnvironment(home);
    std::vector<char*> args, env;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    double seconds = -1;
    std::string text;
    while (spawned == 0 && seconds < 0 && Clock::now() - start < kGiveUpAfter) {
        pollfd ready{channel[0], POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, size_t(got));
        if (text.find(kTitleLine) != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    close(channel[0]);
    if (spawned == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Cold and warm starts of one binary, and their differences.
struct Starts {
    std::vector<double> cold, warm, difference;

    bool add(const std::string& binary) {
        TemporaryHome home("start-bench");
        double first = secondsToTitle(binary, home);
        double later = secondsToTitle(binary, home);
        if (first < 0 || later < 0) return false;
        cold.push_back(first);
        warm.push_back(later);
        difference.push_back(first - later);
        return true;
    }
    void report(benchmark::State& state, const std::string& prefix) const {
        state.counters[prefix + "cold_s"] = median(cold);
        state.counters[prefix + "warm_s"] = median(warm);
        state.counters[prefix + "cold_minus_warm_s"] = median(difference);
    }
};

void FirstStartAgainstLaterStart(benchmark::State& state) {
    const char* other = std::getenv("VERDALO_OTHER_GAME");
    Starts ours, theirs;
    for (auto _ : state) {
        if (!ours.add(VERDALO_BUILD_DIR "/verdalo") || (other && !theirs.add(other))) {
            state.SkipWithError("the game did not reach the title");
            return;
        }
        state.SetIterationTime(ours.cold.back() + ours.warm.back());
    }
    ours.report(state, "");
    if (other) theirs.report(state, "other_");
}
BENCHMARK(FirstStartAgainstLaterStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void CacheCheck(benchmark::State& state) {
    TemporaryHome home("check-bench");
    if (!desktop::unpackArchive(kArchive, kPassword, home.cache()).success) {
        state.SkipWithError("the archive could not be unpacked");
        return;
    }
    for (auto _ : state) {
        desktop::UnpackOutcome outcome = desktop::unpackArchive(kArchive, kPassword, home.cache());
        if (outcome.work != desktop::UnpackOutcome::Work::Checked) state.SkipWithError("the cache did not check out");
        state.counters["files"] = outcome.files;
        state.counters["workers"] = outcome.workers;
    }
}
BENCHMARK(CacheCheck)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void UnpackAfresh(benchmark::State& state) {
    TemporaryHome home("unpack-bench");  // each repetition starts with an empty cache
    for (auto _ : state) {
        desktop::UnpackOutcome outcome = desktop::unpackArchive(kArchive, kPassword, home.cache());
        if (outcome.work != desktop::UnpackOutcome::Work::Unpacked) state.SkipWithError(outcome.reason.c_str());
        state.counters["workers"] = outcome.workers;
    }
}
BENCHMARK(UnpackAfresh)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
