#pragma once
// The signals that ask a program to end: SIGTERM (the session logging out, the system shutting
// down), SIGINT (Ctrl+C) and SIGHUP (the terminal closed). They are blocked in every thread and
// taken by one watcher thread through a signalfd, so no code of the game runs in a signal handler.
//
// The first one asks for a stop: stopRequested() turns true, and the game ends as at a grown-up's
// Quit, everything saved (exit status 0). A second one before the game has ended, or the first
// left unanswered for kGrace, ends the process at once: `endAtOnce` keeps what it can on storage,
// then the process ends with status 128 + the signal (the second one; when the grace ran out, the
// first).

#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace desktop {

class StopSignals final {
public:
    // A game asked to stop ends within a second: the grace leaves a tenth of it for endAtOnce.
    static constexpr std::chrono::milliseconds kGrace{850};

    // Blocks the signals in this thread, so make it before any other thread starts: threads
    // started later inherit the block (a program the game starts gets its signals back, see
    // Process.h). When no watcher can be started, the signals are left as they were, with a log
    // line.
    explicit StopSignals(std::function<void()> endAtOnce, std::chrono::milliseconds grace = kGrace);
    ~StopSignals();  // ends the watcher and unblocks the signals
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool isWatching() const { return _watcher.joinable(); }
    bool stopRequested() const { return _first.load() != 0; }
    // The signal that asked for the stop; 0 before one came.
    int firstSignal() const { return _first.load(); }

    // The signals this watches.
    static sigset_t stopSignals();

private:
    void watch();
    [[noreturn]] void endNow(int signal, const std::string& why);

    std::function<void()> _endAtOnce;
    std::chrono::milliseconds _grace;
    std::atomic<int> _first{0};
    sigset_t _previousMask;
    int _signals = -1;  // the signalfd
    int _wake = -1;     // an eventfd that ends the watcher
    std::thread _watcher;
};

// "SIGTERM", "SIGINT", "SIGHUP"; "signal N" for another.
const char* signalName(int signal);

}  // namespace desktop
