#pragma once
// When the desktop host starts each frame, and the dt it hands the frame:
//  - Display: the window's swaps wait for the display, so a drawn frame has waited already;
//  - Schedule: no display to wait for (the offscreen driver, a driver without swap control):
//    frame n is due at start + n x interval, so the rate is exactly one frame per interval and
//    not a little under; after falling behind by more than a frame the schedule starts afresh
//    instead of catching up;
//  - BackToBack (--fast): no waiting, and every dt is the interval.
// After a frame in which nothing was drawn (nothing changed on screen) the pacer sleeps until the
// next frame is due or an input event arrives; while the game is in the background, until an
// event or a quarter of a second. The dt is the time since the previous frame, at most 0.25 s.

#include <chrono>
#include <functional>
#include <utility>

namespace desktop {

class FramePacer final {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Display, Schedule, BackToBack };

    // How the pacer reads the time and waits, apart so that tests can give it a clock of their
    // own. `waitForEvent` returns true as soon as an input event is waiting and false after the
    // milliseconds have passed or at once when events cannot be waited for.
    struct Waits {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::time_point)> sleepUntil;
        std::function<bool(int milliseconds)> waitForEvent = [](int) { return false; };
    };

    FramePacer(Mode mode, double intervalSeconds, Waits waits);
    // For a window (engine::GLView): back to back when asked, else by the display where the
    // view's swaps can wait for it, else by the schedule; events are waited for on the view.
    template <typename View>
    static FramePacer forView(View& view, bool backToBack, double intervalSeconds) {
        Waits waits;
        waits.waitForEvent = [&view](int milliseconds) { return view.waitForEvent(milliseconds); };
        Mode mode = backToBack ? Mode::BackToBack : view.syncSwapsToDisplay() ? Mode::Display : Mode::Schedule;
        return FramePacer(mode, intervalSeconds, std::move(waits));
    }

    // Waits until the next frame may start and returns its dt. `lastDrawn`: the previous frame
    // was drawn and shown; `animating`: the game is not in the background.
    float waitForFrame(bool lastDrawn, bool animating);
    Mode getMode() const { return _mode; }

private:
    Clock::duration interval() const;
    void waitUntil(Clock::time_point due, bool wakeOnEvent);
    // A display that does not hold swaps back is no pace: the schedule takes over.
    void checkDisplayPaces(Clock::time_point frameStart, bool lastDrawn);

    Mode _mode;
    double _interval;
    Waits _waits;
    bool _started = false;
    Clock::time_point _anchor, _lastStart;
    long long _framesSinceAnchor = 0;
    int _quickSwaps = 0, _drawnFrames = 0;
};

}  // namespace desktop
