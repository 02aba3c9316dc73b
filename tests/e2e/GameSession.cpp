/*
 * Plays the built game as a child process from a written script and hands tests what it leaves
 * behind. A Script gathers command text together with an upper bound on its running time;
 * sessionCommand writes the text to a file and turns the time into a frame limit, and StartedGame
 * launches the binary with the environment of a SessionHome. runGame does that and waits for the
 * end, while a test holding a StartedGame can act on it as it runs. The store functions work in
 * the test's own process through the engine's shared UserDefault, so writeStore belongs before a
 * session and readStore after it. The picture functions at the end measure screenshots and
 * resource images.
 */
#include "GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "ArchiveUnpacker.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "support/Harness.h"
#include "support/Pixels.h"
#include "support/common/ChildProcess.h"
#include "support/common/Files.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

using testing_support::readFile;

constexpr auto pixelAt = testing_support::Harness::pixelAt;

constexpr float kFrame = 1.0f / 60;

// The archive unpacked once for the whole test program, into a cache home of its own.
const std::string& sharedUnpackedCache() {
    // Both statics are made on the first call and last until the program exits, when the folder's
    // destructor runs. Tests that never ask for the archive pay nothing for it.
    static testing_support::TempDir folder;
    static std::once_flag once;
    std::call_once(once, [] {
        desktop::UnpackOutcome outcome = desktop::unpackArchive(
            VERDALO_BUILD_DIR "/resources.zip", VERDALO_ARCHIVE_PASSWORD_FOR_TESTS, folder.file("verdalo"));
        // A failed unpacking is only logged. call_once then counts as done, so it is not tried
        // again and later callers get the same path.
        if (!outcome.success) engine::log("e2e: the archive could not be unpacked: %s", outcome.reason.c_str());
    });
    // The parent of verdalo is returned because it takes the place of XDG_CACHE_HOME, under which
    // the archive sits in verdalo/.
    return folder.path();
}

// The test's own environment with the session's folders, in English whatever the machine's
// language (`set` may give it another); the sanitizers stay as ctest set them. Offscreen unless an
// X display is named.
std::vector<std::string> sessionEnvironment(const SessionHome& home, const std::vector<std::string>& unset = {},
                                            const std::map<std::string, std::string>& set = {},
                                            const std::string& display = "") {
    std::map<std::string, std::string> overrides = {
        {"HOME", home.path()},
        {"XDG_CACHE_HOME", home.cacheHome()},
        {"XDG_DATA_HOME", home.dataHome()},
        {"XDG_CONFIG_HOME", home.file("config")},
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "none"},
        {"LANG", "C.UTF-8"},
    };
    if (!display.empty()) {
        overrides["SDL_VIDEODRIVER"] = "x11";
        overrides["DISPLAY"] = display;
    }
    std::vector<std::string> without = unset;
    // These variables outrank LANG, so one inherited from the machine would defeat the C.UTF-8
    // above. One that `set` names is kept out of the removals.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        if (!set.count(variable)) without.push_back(variable);
    // Applied last, so a value from `set` wins over the defaults and the display's settings.
    for (const auto& [name, value] : set) overrides[name] = value;
    return testing_support::environmentWith(overrides, without);
}

// Default stream formatting: six significant digits and no trailing zeros, so 1024 gives "1024",
// 2.5 gives "2.5" and 1/60 gives "0.0166667".
std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Flips y about the height of kWindow and rounds to whole pixels: the point (100, 700) becomes
// "100 68".
std::string screenPoint(const engine::Vec2& point) {
    return number(std::round(point.x)) + " " + number(std::round(kWindow.height - point.y));
}

}  // namespace

SessionHome::SessionHome() {
    // The album folder inside Pictures is not made here, so it is absent until something creates
    // it.
    for (const char* sub : {"cache", "data", "config", "Pictures"}) fs::create_directories(file(sub));
    _cacheHome = file("cache");
}

void SessionHome::useUnpackedArchive() { _cacheHome = sharedUnpackedCache(); }

// With the error code passed in, a missing album yields an empty list and no exception. Directory
// order is unspecified, hence the sort.
std::vector<std::string> SessionHome::albumFiles() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(album(), error)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Like the other commands, appends one line and adds its longest duration to _seconds. A new
// command has to count its time too, or the frame limit could cut a script short.
Script& Script::wait(float seconds) {
    _text += "wait " + number(seconds) + "\n";
    _seconds += seconds;
    return *this;
}

// The text comes last on the line because it may contain spaces. The whole limit is counted, even
// though the line may be logged much sooner.
Script& Script::untilLogged(const std::string& text, float atMostSeconds) {
    _text += "until " + number(atMostSeconds) + " " + text + "\n";
    _seconds += atMostSeconds;
    return *this;
}

// The title logs its screen as it is built, 0.2 s before it shows; its buttons have dropped in
// 1.7 s after it shows.
Script& Script::waitForTitle() {
    constexpr float kArchiveAtMost = 600;
    // The title needs 0.2 + 1.7 = 1.9 s after the logged line, so 2.5 s leaves 0.6 s to spare.
    return untilLogged("Analytics: screen \"VERDALO : MainScreen\"", kArchiveAtMost).wait(2.5f);
}

Script& Script::tap(const engine::Vec2& point) {
    _text += "tap " + screenPoint(point) + "\n";
    _seconds += 2 * kFrame;
    return *this;
}

Script& Script::drag(const engine::Vec2& from, const engine::Vec2& to, float seconds) {
    _text += "drag " + screenPoint(from) + " " + screenPoint(to) + " " + number(seconds) + "\n";
    _seconds += seconds + kFrame;
    return *this;
}

Script& Script::pinch(const engine::Vec2& centre, float factor, float seconds) {
    _text += "pinch " + screenPoint(centre) + " " + number(factor) + " " + number(seconds) + "\n";
    _seconds += seconds + kFrame;
    return *this;
}

Script& Script::wheel(const engine::Vec2& at, float clicks) {
    _text += "wheel " + screenPoint(at) + " " + number(clicks) + "\n";
    _seconds += kFrame;
    return *this;
}

Script& Script::shot(const std::string& file) {
    _text += "shot " + file + "\n";
    return wait(kFrame);
}

Script& Script::resize(const engine::Size& size) {
    _text += "resize " + number(size.width) + " " + number(size.height) + "\n";
    _seconds += 2 * kFrame;
    return *this;
}

Script& Script::close() {
    _text += "close\n";
    _seconds += 2 * kFrame;
    return *this;
}

Script& Script::key(const std::string& name) {
    _text += "key " + name + "\n";
    _seconds += 2 * kFrame;
    return *this;
}

Script& Script::quit() {
    _text += "quit\n";
    return *this;
}

// Counts occurrences and not lines, without overlaps: "aa" is found twice in "aaaa". `text` must
// not be empty, since the search moves on by its length.
int GameRun::timesLogged(const std::string& text) const {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

std::vector<std::string> GameRun::faultLines() const {
    std::vector<std::string> faults;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Assert failed") != std::string::npos || line.find("Sanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos || line.find("no log line with") != std::string::npos)
            faults.push_back(line);
    return faults;
}

namespace {

// The game's command line for a session: the script, a bound on its frames and `options`.
std::vector<std::string> sessionCommand(const SessionHome& home, const Script& script, const std::string& name,
                                        const std::vector<std::string>& options, bool offscreen) {
    const std::string scriptFile = home.file(name + ".txt");
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the game is started.
    std::ofstream(scriptFile) << script.text();
    // A bound on the frames, in case the script never reaches its quit: every frame is at least
    // 1/60 s long, so this is the script's length and half a minute more.
    const long frames = long((script.seconds() + 30) * 60);
    std::vector<std::string> argv = {VERDALO_BUILD_DIR "/verdalo"};
    if (offscreen) argv.push_back("--offscreen");
    for (const std::string& argument :
         {std::string("--size"), number(kWindow.width) + "x" + number(kWindow.height), std::string("--frames"),
          std::to_string(frames), std::string("--script"), scriptFile})
        argv.push_back(argument);
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

}  // namespace

StartedGame::StartedGame(const SessionHome& home, const Script& script, const std::string& name,
                         const std::vector<std::string>& options, const std::string& display)
    : _logFile(home.file(name + ".log")) {
    // The same `display` decides the --offscreen option and the SDL driver, so the two agree.
    _pid = testing_support::startProgram(sessionCommand(home, script, name, options, display.empty()),
                                         sessionEnvironment(home, {}, {}, display), _logFile);
    // Stays false after a failed start. The destructor relies on this: kill with a pid of -1 would
    // signal every process the user may signal.
    _running = _pid > 0;
}

StartedGame::~StartedGame() {
    if (!_running) return;
    ::kill(_pid, SIGKILL);
    // kill only sends the signal; this wait collects the ended process.
    testing_support::waitForProgram(_pid);
}

std::string StartedGame::log() const { return readFile(_logFile); }

// A negative status leaves the game marked as running, so the call can be repeated. Once an end
// has been seen, _running is cleared, the destructor no longer signals a pid the system may have
// reused, and further calls return -1.
int StartedGame::wait(double seconds) {
    if (!_running) return -1;
    const int status = testing_support::waitForProgram(_pid, seconds);
    if (status >= 0) _running = false;
    return status;
}

GameRun StartedGame::finish() {
    GameRun run;
    // Waiting comes first so that the log is read complete. If an earlier wait already saw the
    // end, the exit status here is -1 and only the log is of use.
    run.exitStatus = wait();
    run.log = log();
    return run;
}

GameRun runGame(const SessionHome& home, const Script& script, const std::string& name,
                const std::vector<std::string>& options) {
    StartedGame game(home, script, name, options);
    return game.finish();
}

CommandRun runCommand(const SessionHome& home, const std::vector<std::string>& arguments, const std::string& name,
                      const std::vector<std::string>& unset, const std::map<std::string, std::string>& set) {
    std::vector<std::string> argv = {VERDALO_BUILD_DIR "/verdalo"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string out = home.file(name + ".out"), err = home.file(name + ".err");
    CommandRun run;
    run.exitStatus = testing_support::runProgram(argv, sessionEnvironment(home, unset, set), out, err);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

StoredDesign readStore(const std::string& storeFile) {
    StoredDesign design;
    // UserDefault is one shared instance, so it is dropped before the path changes and again after
    // reading. Otherwise an instance opened on another file could be used here, or this one by
    // later code.
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath(storeFile);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Categories count from 1; element 0 of both arrays is unused and stays 0.
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        design.variant[c] = store->getIntegerForKey(engine::stringFormat("ItemNo%d", c).c_str(), 0);
        design.hue[c] = store->getFloatForKey(engine::stringFormat("ItemNoHUE%d", c).c_str(), 0);
    }
    design.helpShown = store->getBoolForKey("ShowHInt", false);
    design.fullScreen = store->getBoolForKey("FullScreen", false);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
    return design;
}

void writeStore(const std::string& storeFile, const StoredDesign& design) {
    // A new SessionHome has data/ but not the verdalo folder below it.
    fs::create_directories(fs::path(storeFile).parent_path());
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath(storeFile);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        // A zero is left unwritten, as for a category never chosen; readStore returns 0 for a
        // missing key. In a store that already has a value, a zero therefore does not clear it.
        if (design.variant[c] != 0)
            store->setIntegerForKey(engine::stringFormat("ItemNo%d", c).c_str(), design.variant[c]);
        if (design.hue[c] != 0) store->setFloatForKey(engine::stringFormat("ItemNoHUE%d", c).c_str(), design.hue[c]);
    }
    store->setBoolForKey("ShowHInt", design.helpShown);
    // The earlier visit's first start wrote its one child down.
    children::saveFamilyOnFirstStart();
    // Flushed while the instance still exists, so that the values are in the file before a game
    // opens it.
    store->flush();
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
}

engine::Image loadShot(const std::string& file) { return engine::loadImageFile(file); }

// The area's upper edges are excluded, so a 10 by 10 area at whole coordinates covers 100 pixels.
// Parts of the area outside the picture are skipped, and a distance equal to `tolerance` still
// counts as near.
int pixelsNear(const engine::Image& image, const engine::Rect& area, const engine::Color4B& colour, int tolerance) {
    int count = 0;
    for (int y = int(area.getMinY()); y < int(area.getMaxY()); ++y)
        for (int x = int(area.getMinX()); x < int(area.getMaxX()); ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
                colourDistance(pixelAt(image, engine::Vec2(float(x), float(y))), colour) <= tolerance)
                ++count;
    return count;
}

// Unlike pixelsNear, this does not clip, so `area` has to lie inside both pictures. With 5 of 100
// pixels differing the result is 0.05; an empty area gives 0.
float shareDiffering(const engine::Image& a, const engine::Image& b, const engine::Rect& area, int tolerance) {
    int differing = 0, all = 0;
    for (int y = int(area.getMinY()); y < int(area.getMaxY()); ++y)
        for (int x = int(area.getMinX()); x < int(area.getMaxX()); ++x) {
            const engine::Vec2 p{float(x), float(y)};
            ++all;
            if (colourDistance(pixelAt(a, p), pixelAt(b, p)) > tolerance) ++differing;
        }
    return all ? float(differing) / float(all) : 0;
}

engine::Color4B dominantColour(const engine::Image& art) {
    // Colours binned by their top five bits; the winner is the mean of its bin.
    std::map<int, std::array<long, 4>> bins;
    for (size_t i = 0; i + 3 < art.rgba.size(); i += 4) {
        // Partly transparent pixels, such as soft edges, are left out.
        if (art.rgba[i + 3] != 255) continue;
        // Five bits per channel are packed into one key: (200, 100, 50) gives 25, 12 and 6, and
        // (207, 103, 55) falls into the same bin.
        const int key = (art.rgba[i] >> 3) << 10 | (art.rgba[i + 1] >> 3) << 5 | (art.rgba[i + 2] >> 3);
        // A new bin starts as zeros. Slots 0 to 2 sum the channels and slot 3 counts the pixels.
        auto& bin = bins[key];
        for (int c = 0; c < 3; ++c) bin[c] += art.rgba[i + size_t(c)];
        ++bin[3];
    }
    // On a tie the lowest key wins, since max_element keeps the first maximum and the map is
    // ordered.
    auto best = std::max_element(bins.begin(), bins.end(),
                                 [](const auto& a, const auto& b) { return a.second[3] < b.second[3]; });
    // No opaque pixel was found, so there is no bin to average.
    if (best == bins.end()) return {};
    const auto& sum = best->second;
    // A bin exists only once a pixel was added to it, so the count is never zero, and a mean of
    // bytes fits a byte.
    return engine::Color4B(uint8_t(sum[0] / sum[3]), uint8_t(sum[1] / sum[3]), uint8_t(sum[2] / sum[3]), 255);
}

engine::Image resourceImage(const std::string& name) {
    // What shows before unpacking lives in the bundle, the rest in the archive's folder.
    const std::string bundled = VERDALO_BUILD_DIR "/Bundle/" + name;
    // A picture present in both folders is taken from the bundle.
    return engine::loadImageFile(fs::exists(bundled) ? bundled : VERDALO_BUILD_DIR "/Resources/" + name);
}

}  // namespace e2e
