// The park of the real game, measured from outside the game: build/verdalo runs offscreen in a
// home of its own (the archive unpacked, the help video seen), with a library loaded into it that
// notes the moment of every frame shown.
//   game_bench [--rounds N] [--only frames|gestures|cpu|memory] [--build DIR]...
// --build names a build tree whose verdalo and resources.zip to run instead of this one's; given
// twice or more (an older build and this one, say), the builds take turns in every round.
// - Frame time: --fast (frames back to back, each one drawn; those of the splash and the title
//   held to 60 a second, see kTitleSeconds), the loading screen and 25 s of park with its
//   drifting scenery; the median time between the last 600 frames shown,
//   at 1024x768 and 1920x1080, with all cores, with two cores (the game on CPUs 0 and 1, as
//   taskset -c 0,1) and with one raster thread (LP_NUM_THREADS=0: Mesa draws on the game's
//   thread).
// - Gestures: --fast, one session through the park's phases, each marked by a digit key the
//   script presses (see swap_timer.cpp): the still park, a pinch in and out (the session's first,
//   as a player's), a drag of the zoomed map back and forth, the hue slider dragged, three
//   variants picked, a cloud tapped, a boat's trip; the median, the 95th percentile and the
//   longest time between the frames of each, at both sizes with all cores, two cores and one
//   raster thread.
// - The park in real time: frames paced as on a display, 20 s of the park (from 2 s after it is
//   built); the CPU time the game takes meanwhile, as a share of one core, and the frames shown
//   per second; with all cores and with two cores.
// - Peak resident memory from the title to the park with the tree picker open (real time,
//   1024x768).
// Every figure is the median of N runs (default 5), the runs of every setup interleaved round by
// round, so that a change of the machine's load reaches them all; the spread of the N runs and
// the load averages before and after are printed with them.

#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include <tuple>
#include <vector>

#include "ArchiveUnpacker.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

namespace fs = std::filesystem;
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
    return options.rounds > 0 && (options.only.empty() || options.only == "frames" || options.only == "gestures" ||
                                  options.only == "cpu" || options.only == "memory");
}

// --- The game's home ------------------------------------------------------------------------

// HOME and the XDG folders of a player who has unpacked the archive and seen the help video.
class GameHome {
public:
    explicit GameHome(const std::string& build, int index)
        : _build(build),
          _dir(fs::temp_directory_path() /
               ("verdalo-game-bench-" + std::to_string(getpid()) + "-" + std::to_string(index))) {
        fs::create_directories(_dir / "cache");
        fs::create_directories(_dir / "data" / "verdalo");
        fs::create_directories(_dir / "config");
    }
    ~GameHome() {
        std::error_code error;
        fs::remove_all(_dir, error);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    bool prepare() const {
        desktop::UnpackOutcome unpacked = desktop::unpackArchive(_build + "/resources.zip", VERDALO_ARCHIVE_PASSWORD,
                                                                 (_dir / "cache" / "verdalo").string());
        if (!unpacked.success) {
            std::fprintf(stderr, "game_bench: the archive cannot be unpacked: %s\n", unpacked.reason.c_str());
            return false;
        }
        engine::FileUtils::getInstance()->setWritablePath((_dir / "data" / "verdalo").string());
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
        engine::UserDefault::getInstance()->flush();
        engine::UserDefault::destroyInstance();
        return true;
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + _dir.string(), "XDG_CACHE_HOME=" + (_dir / "cache").string(),
                "XDG_DATA_HOME=" + (_dir / "data").string(), "XDG_CONFIG_HOME=" + (_dir / "config").string()};
    }
    std::string file(const std::string& name) const { return (_dir / name).string(); }
    std::string game() const { return _build + "/verdalo"; }
    const std::string& build() const { return _build; }

private:
    std::string _build;
    fs::path _dir;
};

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

struct Size {
    int width, height;
};

// The play button's place on the title in window pixels (origin top left): design point
// (671, 229) of the 1024 x 768 frame.
std::string playButton(const Size& size) {
    return std::to_string(int(std::lround(671.0 * size.width / 1024))) + " " +
           std::to_string(int(std::lround(size.height - 229.0 * size.height / 768)));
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

struct Mark {
    int digit;
    size_t frames;  // shown before it
};

struct Outcome {
    bool ok = false;
    std::vector<long long> swaps;  // CLOCK_MONOTONIC nanoseconds
    std::vector<Mark> marks;
    long maxResidentKiB = 0;
    std::string log;
    double cpuShare = -1;  // real-time runs: CPU seconds per second over the measured span
    long long spanBegin = 0, spanEnd = 0;
};

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    const std::string timesFile = home.file("swaps.txt"), marksFile = home.file("marks.txt");
    std::ofstream(scriptFile) << run.script;
    fs::remove(timesFile);
    fs::remove(marksFile);
    std::vector<std::string> args{home.game(), "--offscreen",
                                  "--seed",    "7",
                                  "--size",    std::to_string(run.size.width) + "x" + std::to_string(run.size.height),
                                  "--script",  scriptFile};
    if (run.fast) args.push_back("--fast");
    std::vector<std::string> environment = home.environment();
    environment.push_back("LD_PRELOAD=" VERDALO_SWAP_TIMER);
    environment.push_back("VERDALO_SWAP_TIMES=" + timesFile);
    environment.push_back("VERDALO_SWAP_MARKS=" + marksFile);
    environment.push_back("SDL_AUDIODRIVER=none");
    environment.push_back("VERDALO_PACED_SWAPS=" + std::to_string(int(kTitleSeconds * 60)));
    if (run.cores == Cores::OneRasterThread) environment.push_back("LP_NUM_THREADS=0");
    for (const char* keep : {"PATH", "LANG"})
        if (const char* value = std::getenv(keep)) environment.push_back(std::string(keep) + "=" + value);

    pid_t pid = fork();
    if (pid < 0) return outcome;
    if (pid == 0) {
        if (run.cores == Cores::Two) {
            cpu_set_t two;
            CPU_ZERO(&two);
            CPU_SET(0, &two);
            CPU_SET(1, &two);
            sched_setaffinity(0, sizeof two, &two);
        }
        FILE* log = std::freopen(logFile.c_str(), "w", stderr);
        if (log) dup2(fileno(stderr), STDOUT_FILENO);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (run.cpuSampled) measureRealTime(pid, logFile, outcome);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    outcome.maxResidentKiB = usage.ru_maxrss;
    outcome.log = readText(logFile);
    std::istringstream times(readText(timesFile));
    for (long long at; times >> at;) outcome.swaps.push_back(at);
    std::istringstream marks(readText(marksFile));
    for (Mark mark{}; marks >> mark.digit >> mark.frames;) outcome.marks.push_back(mark);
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

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(std::ceil(share * double(values.size()))) - 1)];
}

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
    return title + ("tap " + playButton(size)) + "\nwait 4\n" + inPark + "quit\n";
}

const Size kSizes[] = {{1024, 768}, {1920, 1080}};
const Cores kAllCores[] = {Cores::All, Cores::Two, Cores::OneRasterThread};

// --- Gestures --------------------------------------------------------------------------------

struct Phase {
    int digit;  // the key that marks its start
    const char* name;
};
const Phase kPhases[] = {{1, "still park"}, {2, "pinch in and out"}, {3, "drag"}, {4, "hue drag"}, {5, "variant pick"},
                         {6, "cloud"},      {7, "boat trip"}};
constexpr int kPhaseCount = int(sizeof kPhases / sizeof kPhases[0]);

// Where the script touches, window pixels from the top left, as screenshots of each size show
// them: the map is fitted to the window's shape, the picker stands at its right edge.
struct Touches {
    const char *item, *hueTop, *hueBottom, *hueBack, *thumbnails[3], *close, *cloud, *boat;
};
const Touches kTouches[] = {
    // The tree on the right opens the tree picker.
    {"810 440", "37 180", "37 560", "37 300", {"970 320", "970 440", "970 555"}, "912 107", "860 140", "965 625"},
    // The lamp beside the tree on the right opens the lamp picker.
    {"1404 640",
     "69 250",
     "69 790",
     "69 420",
     {"1833 448", "1833 613", "1833 778"},
     "1709 149",
     "1612 197",
     "1692 925"},
};

// Digit 0 marks what is done between phases (zooming for the drag, opening and closing the
// picker), which no phase counts.
std::string gestureScript(int sizeIndex) {
    const Size& size = kSizes[sizeIndex];
    const Touches& touch = kTouches[sizeIndex];
    auto point = [&](double x, double y) {
        return std::to_string(int(std::lround(x * size.width))) + " " +
               std::to_string(int(std::lround(y * size.height)));
    };
    const std::string centre = point(0.5, 0.5);
    std::string s;
    s += "key 1\nwait 3\n";
    s += "key 2\npinch " + centre + " 2.0 1.0\nwait 0.3\npinch " + centre + " 0.5 1.0\nwait 0.5\n";
    s += "key 0\nwheel " + centre + " 6\nwait 1\n";
    s += "key 3\n";
    const double xs[] = {0.3, 0.7}, ys[] = {0.52, 0.55, 0.5, 0.52};
    for (int i = 0; i < 4; ++i)
        s += "drag " + point(xs[i % 2], ys[i]) + " " + point(xs[(i + 1) % 2], ys[(i + 1) % 4]) + " 0.75\n";
    s += "key 0\nwheel " + centre + " -10\nwait 1\ntap " + touch.item + "\nwait 1.5\n";
    s += std::string("key 4\ndrag ") + touch.hueTop + " " + touch.hueBottom + " 1.0\ndrag " + touch.hueBottom + " " +
         touch.hueBack + " 1.0\n";
    s += "key 5\n";
    for (const char* thumbnail : touch.thumbnails) s += std::string("tap ") + thumbnail + "\nwait 1\n";
    s += std::string("key 0\ntap ") + touch.close + "\nwait 1.5\n";
    // With --seed 7 the first white cloud drifts there then.
    s += std::string("key 6\ntap ") + touch.cloud + "\nwait 2\n";
    s += std::string("key 7\ntap ") + touch.boat + "\nwait 4\n";
    s += "key 0\n";
    return s;
}

// Milliseconds between the frames shown from each phase's mark to the next mark.
std::map<int, std::vector<double>> phaseIntervals(const Outcome& outcome) {
    std::map<int, std::vector<double>> intervals;
    for (size_t m = 0; m + 1 < outcome.marks.size(); ++m) {
        const Mark& mark = outcome.marks[m];
        if (mark.digit == 0) continue;
        const size_t end = std::min(outcome.marks[m + 1].frames, outcome.swaps.size());
        for (size_t i = std::max<size_t>(mark.frames, 1); i < end; ++i)
            intervals[mark.digit].push_back(double(outcome.swaps[i] - outcome.swaps[i - 1]) / 1e6);
    }
    return intervals;
}

// The figures of one build.
struct Results {
    std::map<std::pair<int, int>, Figure> frames;  // (size, cores)
    // (size, cores, phase): median, 95th percentile, longest
    std::map<std::tuple<int, int, int>, std::array<Figure, 3>> gestures;
    Figure cpu[2], fps[2], memory;
};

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
    for (int s = 0; (all || options.only == "gestures") && s < 2; ++s)
        for (int c = 0; c < 3; ++c) {
            Outcome outcome = runGame(home, {kSizes[s], kAllCores[c], true, parkScript(kSizes[s], gestureScript(s))});
            std::map<int, std::vector<double>> intervals = phaseIntervals(outcome);
            const bool complete = outcome.ok && int(intervals.size()) == kPhaseCount;
            if (outcome.ok && !complete)
                std::fprintf(stderr, "game_bench: %s (%dx%d, %s) marked %zu of %d phases\n", home.game().c_str(),
                             kSizes[s].width, kSizes[s].height, coresName(kAllCores[c]), intervals.size(), kPhaseCount);
            ran = ran && complete;
            if (!complete) continue;
            for (int p = 0; p < kPhaseCount; ++p) {
                const std::vector<double>& phase = intervals[kPhases[p].digit];
                std::array<Figure, 3>& figures = results.gestures[{s, c, p}];
                figures[0].runs.push_back(median(phase));
                figures[1].runs.push_back(percentile(phase, 0.95));
                figures[2].runs.push_back(*std::max_element(phase.begin(), phase.end()));
            }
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
    if (all || options.only == "gestures") {
        std::printf(
            "Gestures, ms between frames shown: --fast, median / p95 / longest of each phase (each the median of "
            "the runs)\n");
        for (int s = 0; s < 2; ++s) {
            std::printf("  %dx%d%-9s %-26s %-26s %s\n", kSizes[s].width, kSizes[s].height, "", "all cores", "two cores",
                        "one raster thread");
            for (int p = 0; p < kPhaseCount; ++p) {
                std::printf("  %-18s", kPhases[p].name);
                for (int c = 0; c < 3; ++c) {
                    auto it = results.gestures.find({s, c, p});
                    std::string cell = "failed";
                    if (it != results.gestures.end()) {
                        char text[64];
                        std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", median(it->second[0].runs),
                                      median(it->second[1].runs), median(it->second[2].runs));
                        cell = text;
                    }
                    std::printf(" %-26s", cell.c_str());
                }
                std::printf("\n");
            }
        }
        std::printf(
            "  targets: two cores p95 <= 8 at 1024x768 (one raster thread <= 16.7), p95 <= 16.7 and longest <= 33 "
            "at 1920x1080\n");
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
        std::fprintf(stderr, "usage: game_bench [--rounds N] [--only frames|gestures|cpu|memory] [--build DIR]...\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::unique_ptr<GameHome>> homes;
    for (size_t i = 0; i < options.builds.size(); ++i) {
        homes.push_back(std::make_unique<GameHome>(options.builds[i], int(i)));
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
