// The park of the real game, measured from outside the game: build/verdalo runs offscreen in a
// home of its own (the archive unpacked, the help video seen), with a library loaded into it that
// notes the moment of every frame shown.
//   game_bench [--rounds N] [--only frames|cpu|memory] [--build DIR]...
// --build names a build tree whose verdalo and resources.zip to run instead of this one's; given
// twice or more (an older build and this one, say), the builds take turns in every round.
// - Frame time: --fast (frames back to back, each one drawn; those of the splash and the title
//   held to 60 a second, see kTitleSeconds), the loading screen and 25 s of park with its
//   drifting scenery; the median time between the last 600 frames shown,
//   at 1024x768 and 1920x1080, with all cores, with two cores (the game on CPUs 0 and 1, as
//   taskset -c 0,1) and with one raster thread (LP_NUM_THREADS=0: Mesa draws on the game's
//   thread).
// - The park in real time: frames paced as on a display, 20 s of the park (from 2 s after it is
//   built); the CPU time the game takes meanwhile, as a share of one core, and the frames shown
//   per second; with all cores and with two cores.
// - Peak resident memory from the title to the park with the tree picker open (real time,
//   1024x768).
// Every figure is the median of N runs (default 5), the runs of every setup interleaved round by
// round, so that a change of the machine's load reaches them all; the spread of the N runs and
// the load averages before and after are printed with them.

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using game_process::GameHome;
using game_process::readText;
using Size = game_process::WindowSize;
using Clock = std::chrono::steady_clock;

constexpr int kMeasuredFrames = 600;
constexpr double kParkSeconds = 25;
constexpr double kRealTimeSettle = 2, kRealTimeSpan = 20;

struct Options {
    int rounds = 5;
    std::string only;
    std::vector<std::string> builds;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else if (arg == "--build" && i + 1 < argc) {
            options.builds.push_back(fs::absolute(argv[++i]).lexically_normal().string());
        } else {
            return false;
        }
    }
    if (options.builds.empty()) options.builds.push_back(VERDALO_BUILD_DIR);
    return options.rounds > 0 &&
           (options.only.empty() || options.only == "frames" || options.only == "cpu" || options.only == "memory");
}

// --- One run of the game --------------------------------------------------------------------

enum class Cores { All, Two, OneRasterThread };

const char* coresName(Cores cores) {
    switch (cores) {
    case Cores::All: return "all cores";
    case Cores::Two: return "two cores (taskset -c 0,1)";
    case Cores::OneRasterThread: return "one raster thread (LP_NUM_THREADS=0)";
    }
    return "";
}

struct Run {
    Size size{1024, 768};
    Cores cores = Cores::All;
    bool fast = true;
    std::string script;
    bool cpuSampled = false;  // real time: the CPU over the measured span
};

// The splash and the title before the play button is tapped. The archive is checked on a thread
// meanwhile, in real time: these frames are held to 60 a second also in back-to-back sessions.
constexpr double kTitleSeconds = 8;

struct Outcome {
    bool ok = false;
    std::vector<long long> swaps;  // CLOCK_MONOTONIC nanoseconds
    long maxResidentKiB = 0;
    std::string log;
    double cpuShare = -1;  // real-time runs: CPU seconds per second over the measured span
    long long spanBegin = 0, spanEnd = 0;
};

long long monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// utime + stime of a running process, in seconds.
double cpuSecondsOf(pid_t pid) {
    std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

constexpr const char* kParkBuilt = "layerMap->getPosition()";

// In real time, waits for the park and reads the game's CPU time over the measured span.
void measureRealTime(pid_t pid, const std::string& logFile, Outcome& outcome) {
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (readText(logFile).find(kParkBuilt) == std::string::npos) {
        if (Clock::now() > giveUp || waitpid(pid, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kRealTimeSettle));
    outcome.spanBegin = monotonicNow();
    const double before = cpuSecondsOf(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(kRealTimeSpan));
    const double after = cpuSecondsOf(pid);
    outcome.spanEnd = monotonicNow();
    if (before >= 0 && after >= 0)
        outcome.cpuShare = (after - before) / (double(outcome.spanEnd - outcome.spanBegin) / 1e9);
}

Outcome runGame(const GameHome& home, const Run& run) {
    Outcome outcome;
    const std::string scriptFile = home.file("session.txt"), logFile = home.file("session.log");
    const std::string timesFile = home.file("swaps.txt");
    std::ofstream(scriptFile) << run.script;
    fs::remove(timesFile);
    std::vector<std::string> args{home.game(), "--offscreen",
                                  "--seed",    "7",
                                  "--size",    std::to_string(run.size.width) + "x" + std::to_string(run.size.height),
                                  "--script",  scriptFile};
    if (run.fast) args.push_back("--fast");
    std::vector<std::string> environment = home.environment();
    environment.push_back("LD_PRELOAD=" VERDALO_SWAP_TIMER);
    environment.push_back("VERDALO_SWAP_TIMES=" + timesFile);
    environment.push_back("SDL_AUDIODRIVER=none");
    environment.push_back("VERDALO_PACED_SWAPS=" + std::to_string(int(kTitleSeconds * 60)));
    if (run.cores == Cores::OneRasterThread) environment.push_back("LP_NUM_THREADS=0");

    const pid_t pid = game_process::startGame(args, environment, run.cores == Cores::Two, logFile);
    if (pid < 0) return outcome;
    if (run.cpuSampled) measureRealTime(pid, logFile, outcome);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    outcome.maxResidentKiB = usage.ru_maxrss;
    outcome.log = readText(logFile);
    std::istringstream times(readText(timesFile));
    for (long long at; times >> at;) outcome.swaps.push_back(at);
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && outcome.log.find(kParkBuilt) != std::string::npos;
    if (!outcome.ok)
        std::fprintf(stderr, "game_bench: %s (%dx%d, %s) did not reach the park and quit cleanly; its log:\n%s\n",
                     home.game().c_str(), run.size.width, run.size.height, coresName(run.cores), outcome.log.c_str());
    return outcome;
}

// --- Figures --------------------------------------------------------------------------------

double median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
    std::vector<double> runs;
    std::string text(const char* format) const {
        if (runs.empty()) return "failed";
        char buffer[96];
        const auto [low, high] = std::minmax_element(runs.begin(), runs.end());
        std::string f = std::string(format) + " (" + format + "-" + format + ")";
        std::snprintf(buffer, sizeof buffer, f.c_str(), median(runs), *low, *high);
        return buffer;
    }
};

// The median interval of the last frames shown, in milliseconds.
double frameMilliseconds(const std::vector<long long>& swaps) {
    if (swaps.size() < size_t(kMeasuredFrames) + 1) return NAN;
    std::vector<double> intervals;
    for (size_t i = swaps.size() - kMeasuredFrames; i < swaps.size(); ++i)
        intervals.push_back(double(swaps[i] - swaps[i - 1]) / 1e6);
    return median(intervals);
}

double framesPerSecond(const Outcome& outcome) {
    long count = 0;
    for (long long at : outcome.swaps)
        if (at >= outcome.spanBegin && at < outcome.spanEnd) ++count;
    return double(count) / (double(outcome.spanEnd - outcome.spanBegin) / 1e9);
}

std::string loadAverages() {
    std::istringstream load(readText("/proc/loadavg"));
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + " (1, 5, 15 min), " +
           std::to_string(std::thread::hardware_concurrency()) + " CPUs";
}

std::string parkScript(const Size& size, const std::string& inPark) {
    char title[32];
    std::snprintf(title, sizeof title, "wait %.1f\n", kTitleSeconds);
    return title + ("tap " + game_process::playButton(size)) + "\nwait 4\n" + inPark + "quit\n";
}

// The figures of one build.
struct Results {
    std::map<std::pair<int, int>, Figure> frames;  // (size, cores)
    Figure cpu[2], fps[2], memory;
};

const Size kSizes[] = {{1024, 768}, {1920, 1080}};
const Cores kAllCores[] = {Cores::All, Cores::Two, Cores::OneRasterThread};

bool runRound(const GameHome& home, const Options& options, Results& results) {
    const bool all = options.only.empty();
    bool ran = true;
    char wait[64];
    for (int s = 0; (all || options.only == "frames") && s < 2; ++s)
        for (int c = 0; c < 3; ++c) {
            std::snprintf(wait, sizeof wait, "wait %.1f\n", kParkSeconds);
            Outcome outcome = runGame(home, {kSizes[s], kAllCores[c], true, parkScript(kSizes[s], wait)});
            ran = ran && outcome.ok;
            if (outcome.ok) results.frames[{s, c}].runs.push_back(frameMilliseconds(outcome.swaps));
        }
    for (int c = 0; (all || options.only == "cpu") && c < 2; ++c) {
        std::snprintf(wait, sizeof wait, "wait %.1f\n", kRealTimeSettle + kRealTimeSpan + 3);
        Outcome outcome = runGame(home, {kSizes[0], kAllCores[c], false, parkScript(kSizes[0], wait), true});
        ran = ran && outcome.ok && outcome.cpuShare >= 0;
        if (outcome.ok && outcome.cpuShare >= 0) {
            results.cpu[c].runs.push_back(100 * outcome.cpuShare);
            results.fps[c].runs.push_back(framesPerSecond(outcome));
        }
    }
    if (all || options.only == "memory") {
        // The tree on the right opens the tree picker; its thumbnails slide in and load. In real
        // time, as a player meets it (back to back, Mesa holds more frames in flight).
        Outcome outcome =
            runGame(home, {kSizes[0], Cores::All, false, parkScript(kSizes[0], "wait 2\ntap 810 440\nwait 3\n")});
        ran = ran && outcome.ok;
        if (outcome.ok) results.memory.runs.push_back(double(outcome.maxResidentKiB) / 1024);
    }
    return ran;
}

void report(const GameHome& home, const Options& options, const Results& results) {
    const bool all = options.only.empty();
    std::printf("\n== %s/verdalo\n", home.build().c_str());
    if (all || options.only == "frames") {
        std::printf("Frame time, ms: --fast, the median of the last %d of %.0f s of park frames\n", kMeasuredFrames,
                    kParkSeconds);
        std::printf("  %-38s %-22s %-22s %s\n", "", "1024x768", "1920x1080", "target");
        const char* targets[] = {"", "<= 8 / <= 16.7", "<= 12 at 1024x768"};
        for (int c = 0; c < 3; ++c) {
            auto figure = [&](int s) {
                auto it = results.frames.find({s, c});
                return it == results.frames.end() ? std::string("failed") : it->second.text("%.2f");
            };
            std::printf("  %-38s %-22s %-22s %s\n", coresName(kAllCores[c]), figure(0).c_str(), figure(1).c_str(),
                        targets[c]);
        }
    }
    if (all || options.only == "cpu") {
        std::printf(
            "The park in real time, 1024x768, %.0f s from %.0f s after it is built (target: at most 80 %% of "
            "one core)\n",
            kRealTimeSpan, kRealTimeSettle);
        for (int c = 0; c < 2; ++c)
            std::printf("  %-38s CPU %s %% of one core, %s frames a second\n", coresName(kAllCores[c]),
                        results.cpu[c].text("%.1f").c_str(), results.fps[c].text("%.2f").c_str());
    }
    if (all || options.only == "memory")
        std::printf(
            "Peak resident memory, title to park with the tree picker open, 1024x768, real time: %s MB "
            "(target: at most 160 MB)\n",
            results.memory.text("%.1f").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: game_bench [--rounds N] [--only frames|cpu|memory] [--build DIR]...\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::unique_ptr<GameHome>> homes;
    for (size_t i = 0; i < options.builds.size(); ++i) {
        homes.push_back(std::make_unique<GameHome>(options.builds[i], "game-bench", int(i)));
        if (!homes.back()->prepare()) return 1;
    }
    std::vector<Results> results(homes.size());
    const std::string loadBefore = loadAverages();
    bool allRan = true;
    for (int round = 0; round < options.rounds; ++round)
        for (size_t b = 0; b < homes.size(); ++b) {
            std::fprintf(stderr, "game_bench: round %d of %d, %s\n", round + 1, options.rounds,
                         homes[b]->game().c_str());
            allRan = runRound(*homes[b], options, results[b]) && allRan;
        }
    std::printf(
        "The park of the real game, offscreen; every figure the median of %d runs (lowest-highest), the runs "
        "of every setup%s interleaved\n",
        options.rounds, homes.size() > 1 ? " and build" : "");
    std::printf("load before: %s\nload after:  %s\n", loadBefore.c_str(), loadAverages().c_str());
    for (size_t b = 0; b < homes.size(); ++b) report(*homes[b], options, results[b]);
    return allRan ? 0 : 1;
}
