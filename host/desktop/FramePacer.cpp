/*
 * Decides how long to wait before each frame and measures the dt from one frame's start to the
 * next. Due times are counted from an anchor, which is moved to the present whenever the old
 * schedule no longer applies. In Display mode the swaps are also timed, and swaps that return too
 * quickly switch the pacer to Schedule for good.
 */
#include "FramePacer.h"

#include <algorithm>
#include <thread>

#include "engine/base/Log.h"

namespace desktop {

namespace {

constexpr float kLongestDt = 0.25f;
constexpr double kBackgroundWaitSeconds = 0.25;
// Drawn frames looked at together: when most of them came round in under half an interval, the
// swaps do not wait for the display.
constexpr int kDisplayCheckFrames = 30;

FramePacer::Clock::duration seconds(double value) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(value));
}

}  // namespace

FramePacer::FramePacer(Mode mode, double intervalSeconds, Waits waits)
    : _mode(mode), _interval(intervalSeconds), _waits(std::move(waits)) {
    // The caller may have set these to empty functions, and calling an empty std::function throws.
    if (!_waits.now) _waits.now = [] { return Clock::now(); };
    if (!_waits.sleepUntil) _waits.sleepUntil = [](Clock::time_point due) { std::this_thread::sleep_until(due); };
    if (!_waits.waitForEvent) _waits.waitForEvent = [](int) { return false; };
}

FramePacer::Clock::duration FramePacer::interval() const { return seconds(_interval); }

float FramePacer::waitForFrame(bool lastDrawn, bool animating) {
    if (_mode == Mode::BackToBack) return float(_interval);
    const Clock::time_point now = _waits.now();
    if (!_started) {
        _started = true;
        _anchor = _lastStart = now;
        return float(_interval);
    }
    if (_mode == Mode::Display) checkDisplayPaces(now, lastDrawn);
    if (!animating) {
        waitUntil(now + seconds(kBackgroundWaitSeconds), true);
        // The schedule restarts here, so time spent in the background is not counted as frames to
        // catch up.
        _anchor = _waits.now();
        _framesSinceAnchor = 0;
    } else if (_mode == Mode::Display && lastDrawn) {
        // The swap has waited for the display; an undrawn frame after this one waits an interval.
        _anchor = now;
        _framesSinceAnchor = 0;
    } else {
        // Counted from the anchor, so small delays do not add up: at 20 ms the frames are due 20,
        // 40 and 60 ms after it. A frame due at 40 that comes at 55 starts at once and the next
        // stays due at 60; one that comes at 65 is over an interval late and restarts the
        // schedule.
        Clock::time_point due = _anchor + seconds(_interval * double(++_framesSinceAnchor));
        if (now - due > interval()) {
            _anchor = due = now;
            _framesSinceAnchor = 0;
        }
        waitUntil(due, !lastDrawn);
    }
    const Clock::time_point start = _waits.now();
    const float dt = std::chrono::duration<float>(start - _lastStart).count();
    _lastStart = start;
    return std::clamp(dt, 0.0f, kLongestDt);
}

void FramePacer::waitUntil(Clock::time_point due, bool wakeOnEvent) {
    if (wakeOnEvent) {
        // Rounded down to whole milliseconds; sleepUntil below covers the remainder, and the whole
        // wait when events cannot be waited for.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - _waits.now()).count();
        if (left > 0 && _waits.waitForEvent(int(left))) return;
    }
    _waits.sleepUntil(due);
}

void FramePacer::checkDisplayPaces(Clock::time_point frameStart, bool lastDrawn) {
    if (!lastDrawn) return;
    // _lastStart still holds the previous frame's start here, because waitForFrame updates it
    // last. At 20 ms, a gap under 10 ms counts as quick.
    if (frameStart - _lastStart < interval() / 2) ++_quickSwaps;
    if (++_drawnFrames < kDisplayCheckFrames) return;
    // At least 16 quick swaps out of 30. The same waitForFrame call then goes on in Schedule mode,
    // with its frame due one interval from now.
    if (_quickSwaps > kDisplayCheckFrames / 2) {
        _mode = Mode::Schedule;
        _anchor = frameStart;
        _framesSinceAnchor = 0;
        engine::log("Frames: the display does not hold swaps back; frames are paced at %.0f a second", 1 / _interval);
    }
    _drawnFrames = _quickSwaps = 0;
}

}  // namespace desktop
