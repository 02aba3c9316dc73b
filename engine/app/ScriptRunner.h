#pragma once
// Plays a plain-text list of timed inputs and captures, one command a line:
//   wait SECONDS
//   tap X Y
//   drag X1 Y1 X2 Y2 SECONDS
//   pinch X Y FACTOR SECONDS
//   wheel X Y CLICKS        (the mouse wheel at X Y; positive zooms in, negative out)
//   shot FILE.png     the host writes it; only a regular file there is replaced
//   resize W H        the window asks for a new size, as a person dragging its edge would
//   close             the window's close request, as the window manager sends it
//   key NAME          a key pressed and let go: 0 to 9, Backspace, Enter, Escape, F11
//   until SECONDS TEXT
//   quit
// Points are window pixels with the origin at the top left, as on a screenshot; a point beyond
// the window is taken at its edge, a pinch keeps both fingers in the window (its factor from
// 1/200, the fingers a pixel apart, to 100) and a wheel turns at most 100 clicks either way. '#'
// starts a comment. Commands run one after another; a tap lasts two frames, a wheel turn one; resize, close
// and key take two frames, so that the game has had the event when the next command runs. `until`
// waits for the next log line that contains TEXT (the rest of the line; each `until` takes one such
// line, logged at any time after the script was loaded); when SECONDS of frame time pass without
// one, it says so in the log and the script quits.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class GLView;
class TouchInput;

class ScriptRunner final {
public:
    struct Command {
        enum class Kind { Wait, Tap, Drag, Pinch, Wheel, Shot, Resize, Close, Key, Until, Quit } kind;
        float args[5] = {};
        std::string word;  // the file of a shot, the name of a key
        std::string text;  // until: what the awaited log line contains
        int line = 0;
    };

    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // False (and one log line naming the line) when the text has an unknown or malformed command.
    bool load(const std::string& text, const std::string& nameForLog);
    // Also false for anything but a regular file of at most 1 MB (a device, a folder, a pipe).
    bool loadFile(const std::string& path);

    // Called once per frame before the frame runs, with the frame's dt, after the window's events
    // of the frame were handled. Shots are only collected (takePendingShots).
    void advance(float dt, TouchInput& input, GLView& view);
    // Commands that want a picture of the frame that was just drawn.
    std::vector<std::string> takePendingShots();
    bool isFinished() const { return _commands.empty() && !_quit; }
    bool wantsQuit() const { return _quit; }

private:
    // Log lines that `until` commands wait for, counted by the text they contain. Shared with the
    // log sink, which may be called on any thread.
    struct Awaited {
        std::mutex mutex;
        std::map<std::string, int> logged, taken;
    };

    // A script's point as a window point (origin at the bottom left), at the window's edge when
    // it lies beyond it: no finger or mouse reaches further.
    Vec2 toWindow(float x, float y) const { return insideWindow(Vec2(x, _windowHeight - y)); }
    Vec2 insideWindow(const Vec2& point) const;
    // Runs the front command for dt; true when it is done.
    bool step(float dt, TouchInput& input, GLView& view);
    // True, and the line counted as taken, when a line with `text` was logged and not taken yet.
    bool takeLogged(const std::string& text);

    std::deque<Command> _commands;
    std::vector<std::string> _shots;
    float _elapsed = 0;
    int _frame = 0;
    bool _quit = false;
    float _windowWidth = 0, _windowHeight = 0;
    std::string _name;
    std::shared_ptr<Awaited> _awaited = std::make_shared<Awaited>();
    int _sink = 0;
};

}  // namespace engine
