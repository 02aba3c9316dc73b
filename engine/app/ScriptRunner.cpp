/*
 * Parses a text script into a queue of commands and plays it against the touch input and the
 * window, frame by frame. load() checks the lines against a syntax table and swaps the new queue
 * in once the whole script has passed; advance() then lets step() work on the front command until
 * it reports done, and pops it. A frame counter and an elapsed time, both reset at the pop, hold a
 * command's progress. Log lines come in through a sink, possibly on another thread, and are
 * counted under a mutex for `until`.
 */
#include "engine/app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/TouchInput.h"
#include "engine/base/Log.h"
#include "engine/render/GLView.h"

namespace engine {

namespace {

constexpr int kMouse = 0;
constexpr size_t kMaxScriptBytes = 1 << 20;
// Ids apart from the mouse's 0: TouchInput ends a touch whose id goes down again, so a shared id
// would cut the other touch short.
constexpr int kPinchFinger1 = 101, kPinchFinger2 = 102;
constexpr float kPinchStartDistance = 200;
// A pinch's fingers end between one pixel and far beyond any window apart (they stay inside the
// window all the same); a wheel turns at most far past any zoom limit.
constexpr float kSmallestPinchFactor = 1 / kPinchStartDistance, kLargestPinchFactor = 100;
constexpr float kMostWheelClicks = 100;

// How load() reads the words after a command: first the numbers, then the name, then the text.
// `numbers` must not exceed the five slots of Command::args, as the reading loop has no bound of
// its own.
struct Syntax {
    const char* word;
    ScriptRunner::Command::Kind kind;
    int numbers;
    bool takesName;  // a file name or a key name follows the numbers
    bool takesText;  // the rest of the line, not empty
};

const Syntax kSyntax[] = {
    {"wait", ScriptRunner::Command::Kind::Wait, 1, false, false},
    {"tap", ScriptRunner::Command::Kind::Tap, 2, false, false},
    {"drag", ScriptRunner::Command::Kind::Drag, 5, false, false},
    {"pinch", ScriptRunner::Command::Kind::Pinch, 4, false, false},
    {"wheel", ScriptRunner::Command::Kind::Wheel, 3, false, false},
    {"shot", ScriptRunner::Command::Kind::Shot, 0, true, false},
    {"resize", ScriptRunner::Command::Kind::Resize, 2, false, false},
    {"close", ScriptRunner::Command::Kind::Close, 0, false, false},
    {"key", ScriptRunner::Command::Kind::Key, 0, true, false},
    {"until", ScriptRunner::Command::Kind::Until, 1, false, true},
    {"quit", ScriptRunner::Command::Kind::Quit, 0, false, false},
};

// What a window system accepts as a size, as the command line does.
constexpr float kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

// Commands that need no frame of their own. advance() lets them follow a finished command at once,
// so a shot after a tap is queued in the frame that lifts the finger.
bool isInstant(ScriptRunner::Command::Kind kind) {
    return kind == ScriptRunner::Command::Kind::Shot || kind == ScriptRunner::Command::Kind::Quit;
}

// Checked before anything turns the number into an int: a number beyond an int has no int value.
bool isWholeWithin(float value, float lowest, float highest) {
    // NaN fails the comparisons and is refused; 320.5 is in range but fails the floor test.
    return value >= lowest && value <= highest && value == std::floor(value);
}

// Checked while loading, so that a bad size or key name refuses the script before its first
// command runs. step() relies on it when it casts the sizes to int.
bool argumentsMakeSense(const ScriptRunner::Command& command) {
    switch (command.kind) {
    case ScriptRunner::Command::Kind::Resize:
        return isWholeWithin(command.args[0], kMinWidth, kMaxWidth) &&
               isWholeWithin(command.args[1], kMinHeight, kMaxHeight);
    case ScriptRunner::Command::Kind::Key: return keyNamed(command.word) != Key::Other;
    default: return true;
    }
}

std::string trimmed(const std::string& text) {
    // getline leaves the carriage return of a CRLF line in place; kept, it would become part of
    // the text to look for.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

ScriptRunner::ScriptRunner() {
    // The sink holds a reference to the counters and not to the runner, so they live as long as
    // the sink does. Code that holds this mutex must not log, or a sink called from there would
    // lock it twice.
    _sink = addLogSink([awaited = _awaited](const std::string& line) {
        std::lock_guard<std::mutex> lock(awaited->mutex);
        // One line counts for all the texts it contains: "level ready" serves both an `until` for
        // "level" and one for "ready".
        for (auto& [text, count] : awaited->logged)
            if (line.find(text) != std::string::npos) ++count;
    });
}

ScriptRunner::~ScriptRunner() { removeLogSink(_sink); }

bool ScriptRunner::load(const std::string& text, const std::string& nameForLog) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Collected apart from _commands, so a script refused halfway leaves the current queue as it
    // was.
    std::deque<Command> commands;
    while (std::getline(lines, line)) {
        ++number;
        // Cut before the words are read, so neither a file name nor an awaited text can contain a
        // '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        const Syntax* syntax = nullptr;
        for (const Syntax& s : kSyntax)
            if (word == s.word) syntax = &s;
        Command command{};
        command.line = number;
        bool ok = syntax != nullptr;
        if (ok) {
            command.kind = syntax->kind;
            for (int i = 0; i < syntax->numbers && ok; ++i) ok = static_cast<bool>(words >> command.args[i]);
            if (ok && syntax->takesName) ok = static_cast<bool>(words >> command.word);
            if (ok && syntax->takesText) {
                std::getline(words, command.text);
                command.text = trimmed(command.text);
                ok = !command.text.empty();
            }
            // A leftover word refuses the line: `tap 10 20 30` reads two numbers and then finds
            // "30". After an `until` the text has used up the line, so nothing is left to find.
            std::string extra;
            if (ok && (words >> extra)) ok = false;
            ok = ok && argumentsMakeSense(command);
        }
        if (!ok) {
            log("Script %s: line %d is not a command: %s", nameForLog.c_str(), number, line.c_str());
            return false;
        }
        commands.push_back(command);
    }
    _commands = std::move(commands);
    _name = nameForLog;
    // Registered at load and not when the command's turn comes, so lines logged before then count
    // too. Two `until` commands with the same text share one counter.
    std::lock_guard<std::mutex> lock(_awaited->mutex);
    for (const Command& command : _commands)
        if (command.kind == Command::Kind::Until) _awaited->logged.emplace(command.text, 0);
    return true;
}

// Compares how many matching lines came with how many were used. After two such lines the first
// two calls return true (taken becomes 1, then 2) and the third false, until another line is
// logged.
bool ScriptRunner::takeLogged(const std::string& text) {
    std::lock_guard<std::mutex> lock(_awaited->mutex);
    int& taken = _awaited->taken[text];
    if (_awaited->logged[text] <= taken) return false;
    ++taken;
    return true;
}

bool ScriptRunner::loadFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        log("Script %s: cannot be read", path.c_str());
        return false;
    }
    // Asked before the file is opened, since opening a pipe can block until something writes to
    // it.
    if (!std::filesystem::is_regular_file(status)) {
        log("Script %s: not a regular file", path.c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    // At most one byte over the limit is read, so a file that grows while it is read is refused
    // as well.
    std::string text(kMaxScriptBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    if (file.bad()) {
        log("Script %s: cannot be read", path.c_str());
        return false;
    }
    text.resize(size_t(file.gcount()));
    if (text.size() > kMaxScriptBytes) {
        log("Script %s: larger than 1 MB", path.c_str());
        return false;
    }
    return load(text, path);
}

std::vector<std::string> ScriptRunner::takePendingShots() {
    std::vector<std::string> shots;
    shots.swap(_shots);
    return shots;
}

// In a window of 800 x 600 the script point (900, 100) is flipped to (900, 500) by toWindow() and
// lands here on (800, 500).
Vec2 ScriptRunner::insideWindow(const Vec2& point) const {
    return Vec2(std::clamp(point.x, 0.f, _windowWidth), std::clamp(point.y, 0.f, _windowHeight));
}

void ScriptRunner::advance(float dt, TouchInput& input, GLView& view) {
    // Read anew on each call, so that script points follow a resize.
    _windowWidth = view.getFrameSize().width;
    _windowHeight = view.getFrameSize().height;
    while (!_commands.empty() && !_quit) {
        bool instant = isInstant(_commands.front().kind);
        if (!step(dt, input, view)) break;
        _commands.pop_front();
        // step() takes _frame 0 as the first call for a command, so both counters must restart
        // with the pop.
        _elapsed = 0;
        _frame = 0;
        // A timed command used this frame; only instant ones may follow in it.
        if (!instant && !_commands.empty() && !isInstant(_commands.front().kind)) break;
    }
}

bool ScriptRunner::step(float dt, TouchInput& input, GLView& view) {
    Command& c = _commands.front();
    int frame = _frame++;
    // The first call is time 0. A drag of 0.2 s at a dt of 0.1 goes down on the first call, is
    // halfway on the second, and arrives and lifts on the third.
    if (frame > 0) _elapsed += dt;
    switch (c.kind) {
    case Command::Kind::Wait:
        // A wait, unlike a drag, counts its first frame: 0.1 s at a dt of 0.05 is over on the
        // second call. The small tolerance keeps the rounding of the summed times from costing one
        // more frame.
        if (frame == 0) _elapsed = dt;
        return _elapsed >= c.args[0] - 1e-5f;
    case Command::Kind::Tap:
        if (frame == 0) {
            input.down(kMouse, toWindow(c.args[0], c.args[1]));
            return false;
        }
        input.up(kMouse, toWindow(c.args[0], c.args[1]));
        return true;
    case Command::Kind::Drag: {
        Vec2 from = toWindow(c.args[0], c.args[1]), to = toWindow(c.args[2], c.args[3]);
        if (frame == 0) {
            input.down(kMouse, from);
            return false;
        }
        // A duration of 0 or less jumps to the end on the second call instead of dividing by zero.
        float t = c.args[4] > 0 ? std::min(1.f, _elapsed / c.args[4]) : 1.f;
        Vec2 at = from + (to - from) * t;
        input.move(kMouse, at);
        if (t < 1) return false;
        input.up(kMouse, to);
        return true;
    }
    case Command::Kind::Pinch: {
        Vec2 centre = toWindow(c.args[0], c.args[1]);
        float t = c.args[3] > 0 ? std::min(1.f, _elapsed / c.args[3]) : 1.f;
        float factor = std::clamp(c.args[2], kSmallestPinchFactor, kLargestPinchFactor);
        // With a factor of 2, half goes from 100 to 200 pixels, so the fingers end 400 apart; with
        // 0.5 it goes from 100 to 50.
        float half = kPinchStartDistance * (1 + (factor - 1) * t) * 0.5f;
        // The fingers are clamped one by one, so near an edge one may stand still while the other
        // moves on.
        Vec2 a = insideWindow(centre - Vec2(half, 0)), b = insideWindow(centre + Vec2(half, 0));
        if (frame == 0) {
            input.down(kPinchFinger1, a);
            input.down(kPinchFinger2, b);
            return false;
        }
        input.move({{kPinchFinger1, a}, {kPinchFinger2, b}});
        if (t < 1) return false;
        input.up(kPinchFinger1, a);
        input.up(kPinchFinger2, b);
        return true;
    }
    case Command::Kind::Wheel:
        input.wheel(toWindow(c.args[0], c.args[1]), std::clamp(c.args[2], -kMostWheelClicks, kMostWheelClicks));
        return true;
    case Command::Kind::Shot: _shots.push_back(c.word); return true;
    // The window's events reach the game at the start of the next frame.
    case Command::Kind::Resize:
        if (frame == 0) view.setWindowSize(int(c.args[0]), int(c.args[1]));
        return frame > 0;
    case Command::Kind::Close:
        if (frame == 0) view.requestClose();
        return frame > 0;
    case Command::Kind::Key:
        if (frame == 0) view.pressKey(keyNamed(c.word));
        return frame > 0;
    case Command::Kind::Until:
        // The log is asked before the clock, so a line that arrives just in time for the last call
        // still counts. Time is 0 on the first call, so `until 0 TEXT` asks once and then gives
        // up.
        if (takeLogged(c.text)) return true;
        if (_elapsed < c.args[0]) return false;
        log("Script %s: line %d: no log line with \"%s\" within %g s; the script quits", _name.c_str(), c.line,
            c.text.c_str(), double(c.args[0]));
        _quit = true;
        return true;
    case Command::Kind::Quit: _quit = true; return true;
    }
    return true;
}

}  // namespace engine
