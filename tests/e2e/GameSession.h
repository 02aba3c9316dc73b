#pragma once
// Whole sessions of the real game: the desktop binary of this build tree, run offscreen with a
// script of taps and drags and screenshots, in a home folder of its own; afterwards the test reads
// the store file the game wrote, the log it printed and the pixels of its screenshots.

#include <sys/types.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/image/Image.h"
#include "park/ItemCatalogue.h"
#include "support/Pixels.h"
#include "support/common/TempDir.h"

namespace e2e {

using testing_support::colourDistance;
using testing_support::hueTurned;

// The window every session uses; the design frame's factors are 1 on it.
inline const engine::Size kWindow(1024, 768);

// One player's computer: HOME with the desktop host's cache, data and pictures folders.
class SessionHome {
public:
    SessionHome();
    const std::string& path() const { return _dir.path(); }
    std::string file(const std::string& name) const { return _dir.file(name); }
    // XDG_CACHE_HOME: where the archive is unpacked into verdalo/.
    const std::string& cacheHome() const { return _cacheHome; }
    // Sessions that do not test the unpacking share an archive unpacked once (it is only read).
    void useUnpackedArchive();
    std::string dataHome() const { return file("data"); }
    std::string storeFile() const { return dataHome() + "/verdalo/UserDefault.sqlite"; }
    std::string writableFolder() const { return dataHome() + "/verdalo/"; }
    // Where the desktop gallery puts saved pictures.
    std::string album() const { return file("Pictures/Verdalo"); }
    std::vector<std::string> albumFiles() const;

private:
    testing_support::TempDir _dir;
    std::string _cacheHome;
};

// A script for the runner. Points are window points with the origin at the bottom left, as the
// engine gives them; the script turns them into screenshot coordinates (origin top left).
class Script {
public:
    Script& wait(float seconds);
    // Until the game logs a line containing `text` (the line is taken: a second call waits for
    // another one); after `atMostSeconds` of frames without it the script quits, which the run's
    // fault lines report.
    Script& untilLogged(const std::string& text, float atMostSeconds);
    // Until the title screen is built (after the archive's check or unpacking on the host's
    // thread), then until its buttons have dropped in.
    Script& waitForTitle();
    Script& tap(const engine::Vec2& point);
    Script& drag(const engine::Vec2& from, const engine::Vec2& to, float seconds);
    Script& pinch(const engine::Vec2& centre, float factor, float seconds);
    Script& wheel(const engine::Vec2& at, float clicks);
    // The picture of the next drawn frame; the command after it waits one frame more, so that it
    // cannot change the pictured frame.
    Script& shot(const std::string& file);
    // The window's commands take two frames: the next command finds them done.
    Script& resize(const engine::Size& size);
    Script& close();
    Script& key(const std::string& name);
    Script& quit();

    const std::string& text() const { return _text; }
    // How long the script runs at most.
    float seconds() const { return _seconds; }

private:
    std::string _text;
    float _seconds = 0;
};

struct GameRun {
    int exitStatus = -1;
    std::string log;  // everything the game printed
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    int timesLogged(const std::string& text) const;
    // Lines that report a failed engine assertion, a sanitizer's finding or a script that gave up
    // waiting.
    std::vector<std::string> faultLines() const;
};

// Runs `<build>/verdalo --offscreen --size 1024x768 --script` in `home`, with `options` added.
// Frames are paced in real time unless `options` has `--fast`: under the sanitizers a park frame
// takes longer than 1/60 s, and a paced frame covers that time in one step where a fast one steps
// 1/60 s, so real time draws fewer frames for the same script. The script and the log are kept in
// the home as <name>.txt and <name>.log.
GameRun runGame(const SessionHome& home, const Script& script, const std::string& name,
                const std::vector<std::string>& options = {});

// A session started and not waited for: the test sends it signals or works on its windows while
// it runs, then waits for its end. Offscreen as runGame starts it, or in a window on the X display
// `display` (":N").
class StartedGame {
public:
    StartedGame(const SessionHome& home, const Script& script, const std::string& name,
                const std::vector<std::string>& options = {}, const std::string& display = "");
    // A game still running then is killed.
    ~StartedGame();
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }  // -1 when it did not start
    // What it has printed so far.
    std::string log() const;
    // Waits for its end, for at most `seconds` when they are given: its exit status, or -1 when it
    // still runs then.
    int wait(double seconds = -1);
    // Waits for its end: its exit status and everything it printed.
    GameRun finish();

private:
    std::string _logFile;
    pid_t _pid = -1;
    bool _running = false;
};

struct CommandRun {
    int exitStatus = -1;
    std::string out, err;  // standard output and standard error
};
// Runs `<build>/verdalo` with exactly `arguments` (no window size, no script) in `home`, without
// the environment variables named in `unset` (SDL_VIDEODRIVER, DISPLAY: a machine without a
// display) and with those of `set` (LANG, LANGUAGE...; English when none is set).
CommandRun runCommand(const SessionHome& home, const std::vector<std::string>& arguments, const std::string& name,
                      const std::vector<std::string>& unset = {}, const std::map<std::string, std::string>& set = {});

// The saved design and the first-run flag as the next start of the game reads them.
struct StoredDesign {
    std::array<int, catalogue::kCategoryCount + 1> variant{};  // [category], 0 when never written
    std::array<float, catalogue::kCategoryCount + 1> hue{};
    bool helpShown = false;   // "ShowHInt"
    bool fullScreen = false;  // "FullScreen": the player's last choice of full screen
};
StoredDesign readStore(const std::string& storeFile);
// Writes into a store file before the game starts, as an earlier visit would have (its first
// start wrote the family of one child down).
void writeStore(const std::string& storeFile, const StoredDesign& design);

engine::Image loadShot(const std::string& file);
// Pixels of `area` (window points) within `tolerance` of `colour`.
int pixelsNear(const engine::Image& image, const engine::Rect& area, const engine::Color4B& colour, int tolerance);
// Share of the pixels in `area` that differ by more than `tolerance` between two pictures.
float shareDiffering(const engine::Image& a, const engine::Image& b, const engine::Rect& area, int tolerance);
// The most frequent colour among a picture's opaque pixels.
engine::Color4B dominantColour(const engine::Image& art);
// A picture of the build's generated resources (the bundle's or the archive's).
engine::Image resourceImage(const std::string& name);

}  // namespace e2e
