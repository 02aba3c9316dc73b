// A long play of the real game in real time, its resident memory read from outside: verdalo
// offscreen (the archive unpacked, the help video seen) goes from the title into the park, where a
// monkey plays for ten minutes: random taps over the park (items open their picker), picks of the
// picker's thumbnails, scrolls of its column, moves of the colour bar, drags and pinches of the
// map. Every 10 s from the start the game's resident set (VmRSS) is printed.
//   monkey_bench [--seconds N] [--size WxH] [--two-cores] [--seed N] [--build DIR]...
// --seconds plays that long instead of 600 s (a shorter try); --two-cores runs the game on CPUs 0
// and 1 (as taskset -c 0,1; Mesa then keeps two raster threads); --build plays another build
// tree's verdalo instead of this one's, and given twice or more the builds play the same monkey
// one after the other, their curves printed side by side. The goal: at most 200 MB at 1024x768.

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using game_process::GameHome;
using game_process::readText;
using game_process::scriptPoint;
using game_process::WindowSize;
using Clock = std::chrono::steady_clock;

constexpr double kSampleSeconds = 10;
constexpr double kTargetMB = 200;

struct Options {
    double seconds = 600;
    WindowSize size{1024, 768};
    bool twoCores = false;
    unsigned seed = 24;
    std::vector<std::string> builds;
};

bool parseSize(const std::string& text, WindowSize& size) {
    return std::sscanf(text.c_str(), "%dx%d", &size.width, &size.height) == 2 && size.width > 0 && size.height > 0;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--size" && i + 1 < argc) {
            if (!parseSize(argv[++i], options.size)) return false;
        } else if (arg == "--two-cores") {
            options.twoCores = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--build" && i + 1 < argc) {
            options.builds.push_back(fs::absolute(argv[++i]).lexically_normal().string());
        } else {
            return false;
        }
    }
    if (options.builds.empty()) options.builds.push_back(VERDALO_BUILD_DIR);
    return options.seconds > 0;
}

// --- The monkey's script --------------------------------------------------------------------

// Places in the 1024 x 768 design frame (origin bottom left) that the park's screen scales to the
// window: the open picker's four visible thumbnails in its right-hand column (variant 1 lowest,
// once the column has scrolled to its bottom), its column, the colour bar's track along the left
// edge, and the toolbar's corner (back and reset), which the monkey leaves alone so that it stays
// in the park.
constexpr double kThumbX = 970.5, kThumbLowestY = 210, kThumbSpacing = 118;
constexpr double kColumnLowY = 230, kColumnHighY = 600;
constexpr double kSliderX = 37, kSliderLowY = 185, kSliderHighY = 575;
constexpr double kToolbarRight = 100, kToolbarBottom = 590;

class MonkeyScript {
public:
    MonkeyScript(const WindowSize& size, unsigned seed) : _size(size), _random(seed) {}

    // The title, the play button, the park built and faded in, then the monkey for `seconds`.
    std::string play(double seconds) {
        _text << "until 60 Analytics: screen \"VERDALO : MainScreen\"\nwait 2.5\n";
        _text << "tap " << game_process::playButton(_size) << "\n";
        _text << "until 60 layerMap->getPosition()\nwait 1\n";
        while (_played < seconds) playOne();
        _text << "quit\n";
        return _text.str();
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(_random); }
    int upTo(int count) { return std::uniform_int_distribution<int>(0, count - 1)(_random); }
    std::string point(double x, double y) const { return scriptPoint(_size, x, y); }

    // Anywhere on the park but the toolbar's corner, and `clearance` window pixels to its right.
    std::string parkPoint(double clearance = 0) {
        const double clear = clearance * 1024 / _size.width;
        for (;;) {
            const double x = uniform(0, 1024), y = uniform(0, 768);
            if (x > kToolbarRight + clear || y < kToolbarBottom) return point(x, y);
        }
    }

    void tap(const std::string& at) {
        _text << "tap " << at << "\n";
        _played += 2.0 / 60;
    }
    void drag(const std::string& from, const std::string& to, double seconds) {
        _text << "drag " << from << " " << to << " " << seconds << "\n";
        _played += seconds;
    }

    void playOne() {
        const int kind = upTo(100);
        if (kind < 30) {
            tap(parkPoint());  // often an item, which opens its picker
        } else if (kind < 65) {
            tap(point(kThumbX, kThumbLowestY + kThumbSpacing * upTo(4)));
        } else if (kind < 80) {
            const bool up = upTo(2) == 0;  // up shows the higher variants
            drag(point(kThumbX, up ? kColumnLowY : kColumnHighY), point(kThumbX, up ? kColumnHighY : kColumnLowY), 0.4);
        } else if (kind < 90) {
            drag(point(kSliderX, uniform(kSliderLowY, kSliderHighY)),
                 point(kSliderX, uniform(kSliderLowY, kSliderHighY)), uniform(0.3, 1));
        } else if (kind < 97) {
            drag(parkPoint(), parkPoint(), uniform(0.2, 0.8));
        } else {
            // The script's pinch starts with its fingers 200 window pixels apart and ends with the
            // factor times that.
            const double seconds = 0.5, factor = uniform(0.6, 1.6);
            _text << "pinch " << parkPoint(100 * std::max(1.0, factor) + 10) << " " << factor << " " << seconds << "\n";
            _played += seconds;
        }
        const double pause = uniform(0.2, 0.8);
        _text << "wait " << pause << "\n";
        _played += pause;
    }

    WindowSize _size;
    std::mt19937 _random;
    std::ostringstream _text;
    double _played = 0;
};

// --- One play -------------------------------------------------------------------------------

// A line of a running process's status in MB (VmRSS: resident in all, RssAnon: of it the
// process's own memory, RssFile: mapped files such as its libraries); negative once it is gone.
double statusMB(pid_t pid, const std::string& field) {
    std::istringstream status(readText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024;
    return -1;
}

struct Curve {
    bool ok = false;
    std::vector<double> mb;  // at 10 s, 20 s, ...
    double parkAtSeconds = -1;
};

Curve play(const GameHome& home, const Options& options, const std::string& script) {
    Curve curve;
    const std::string scriptFile = home.file("monkey.txt"), logFile = home.file("monkey.log");
    std::ofstream(scriptFile) << script;
    const std::string size = std::to_string(options.size.width) + "x" + std::to_string(options.size.height);
    std::vector<std::string> environment = home.environment();
    environment.push_back("SDL_AUDIODRIVER=none");
    const auto start = Clock::now();
    const pid_t pid =
        game_process::startGame({home.game(), "--offscreen", "--seed", "7", "--size", size, "--script", scriptFile},
                                environment, options.twoCores, logFile);
    if (pid < 0) return curve;
    int status = 0;
    auto nextSample = start + std::chrono::duration<double>(kSampleSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= nextSample) {
            const double mb = statusMB(pid, "VmRSS");
            if (mb >= 0) {
                curve.mb.push_back(mb);
                std::fprintf(stderr, "monkey_bench: %4.0f s %7.1f MB (anonymous %.1f, files %.1f)\n",
                             kSampleSeconds * double(curve.mb.size()), mb, statusMB(pid, "RssAnon"),
                             statusMB(pid, "RssFile"));
            }
            nextSample += std::chrono::duration<double>(kSampleSeconds);
        }
        if (curve.parkAtSeconds < 0 && readText(logFile).find("layerMap->getPosition()") != std::string::npos)
            curve.parkAtSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string log = readText(logFile);
    const bool scriptGaveUp = log.find("the script quits") != std::string::npos;
    curve.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && curve.parkAtSeconds >= 0 && !scriptGaveUp;
    if (!curve.ok)
        std::fprintf(stderr, "monkey_bench: %s did not play the monkey to its end and quit cleanly; its log:\n%s\n",
                     home.game().c_str(), log.c_str());
    return curve;
}

std::string loadAverages() {
    std::istringstream load(readText("/proc/loadavg"));
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + " (1, 5, 15 min), " +
           std::to_string(std::thread::hardware_concurrency()) + " CPUs";
}

void report(const Options& options, const std::vector<std::unique_ptr<GameHome>>& homes,
            const std::vector<Curve>& curves) {
    std::printf("The monkey in the park of the real game, offscreen, %dx%d, real time, %.0f s, seed %u, %s\n",
                options.size.width, options.size.height, options.seconds, options.seed,
                options.twoCores ? "two cores (taskset -c 0,1)" : "all cores");
    for (size_t b = 0; b < homes.size(); ++b)
        std::printf("  [%zu] %s/verdalo, the park built %.1f s after the start\n", b + 1, homes[b]->build().c_str(),
                    curves[b].parkAtSeconds);
    std::printf("Resident memory (VmRSS), MB, from the start of the game:\n  %6s", "s");
    for (size_t b = 0; b < homes.size(); ++b) std::printf(" %9s", ("[" + std::to_string(b + 1) + "]").c_str());
    std::printf("\n");
    size_t rows = 0;
    for (const Curve& curve : curves) rows = std::max(rows, curve.mb.size());
    for (size_t row = 0; row < rows; ++row) {
        std::printf("  %6.0f", kSampleSeconds * double(row + 1));
        for (const Curve& curve : curves)
            if (row < curve.mb.size())
                std::printf(" %9.1f", curve.mb[row]);
            else
                std::printf(" %9s", "");
        std::printf("\n");
    }
    for (size_t b = 0; b < homes.size(); ++b) {
        const std::vector<double>& mb = curves[b].mb;
        if (mb.empty()) continue;
        std::printf("  [%zu] highest %.1f MB, last %.1f MB (goal at 1024x768: at most %.0f MB)\n", b + 1,
                    *std::max_element(mb.begin(), mb.end()), mb.back(), kTargetMB);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: monkey_bench [--seconds N] [--size WxH] [--two-cores] [--seed N] [--build DIR]...\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const std::string script = MonkeyScript(options.size, options.seed).play(options.seconds);
    std::vector<std::unique_ptr<GameHome>> homes;
    for (size_t i = 0; i < options.builds.size(); ++i) {
        homes.push_back(std::make_unique<GameHome>(options.builds[i], "monkey-bench", int(i)));
        if (!homes.back()->prepare()) return 1;
    }
    const std::string loadBefore = loadAverages();
    std::vector<Curve> curves;
    bool allPlayed = true;
    for (const auto& home : homes) {
        std::fprintf(stderr, "monkey_bench: %s\n", home->game().c_str());
        curves.push_back(play(*home, options, script));
        allPlayed = curves.back().ok && allPlayed;
    }
    std::printf("load before: %s\nload after:  %s\n", loadBefore.c_str(), loadAverages().c_str());
    report(options, homes, curves);
    return allPlayed ? 0 : 1;
}
