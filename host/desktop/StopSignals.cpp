/*
 * Turns stop signals into a flag the game can poll, with a forced end as the fallback. The
 * constructor blocks the signals and starts a watcher thread, which sleeps in poll on a signalfd
 * and an eventfd. The first signal sets _first and a deadline; another signal or the passed
 * deadline leads to endNow. The destructor wakes and joins the watcher before it restores the old
 * signal mask.
 */
#include "host/desktop/StopSignals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace desktop {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

const char* signalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "another signal";
    }
}

sigset_t StopSignals::stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals) sigaddset(&set, signal);
    return set;
}

StopSignals::StopSignals(std::function<void()> endAtOnce, std::chrono::milliseconds grace)
    : _endAtOnce(std::move(endAtOnce)), _grace(grace) {
    const sigset_t set = stopSignals();
    // The previous mask is kept so that the destructor, or a failed start below, puts back exactly
    // what the thread had.
    if (pthread_sigmask(SIG_BLOCK, &set, &_previousMask) != 0) {
        engine::log("Stop signals: cannot be blocked; they end the game as the system's defaults do");
        return;
    }
    _signals = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    _wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_signals >= 0 && _wake >= 0) {
        // Started last, because watch() uses both descriptors from its first step.
        _watcher = std::thread([this] { watch(); });
        return;
    }
    engine::log("Stop signals: cannot be watched (%s); they end the game as the system's defaults do",
                std::strerror(errno));
    for (int fd : {_signals, _wake})
        if (fd >= 0) ::close(fd);
    _signals = _wake = -1;
    pthread_sigmask(SIG_SETMASK, &_previousMask, nullptr);
}

StopSignals::~StopSignals() {
    // Without a watcher the constructor has already undone its work, or never changed the mask.
    if (!_watcher.joinable()) return;
    // An eventfd takes a write of one as long as its count is below 2^64 - 1.
    const uint64_t one = 1;
    const ssize_t written = ::write(_wake, &one, sizeof one);
    (void)written;
    // The descriptors may be closed only after the join, as the watcher still polls them until
    // then.
    _watcher.join();
    ::close(_signals);
    ::close(_wake);
    // A signal that came after the stop was asked for ends nothing now: it is dropped, not
    // delivered with the default action when the block goes.
    const sigset_t set = stopSignals();
    // A zero timeout makes this a poll: each pass takes one pending signal, and the call fails
    // once none is left.
    for (timespec none{}; sigtimedwait(&set, nullptr, &none) > 0;) {
    }
    pthread_sigmask(SIG_SETMASK, &_previousMask, nullptr);
}

void StopSignals::watch() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline{};
    for (;;) {
        int timeout = -1;
        // Before the first signal the timeout stays -1, an endless wait. Afterwards it is the time
        // left, rounded up so that 0.4 ms becomes 1 and the grace is not cut short; a passed
        // deadline is held at 0, since a negative value would wait forever.
        if (_first.load() != 0)
            timeout = int(
                std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        pollfd watched[] = {{_signals, POLLIN, 0}, {_wake, POLLIN, 0}};
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            engine::log("Stop signals: cannot be watched any longer (%s)", std::strerror(errno));
            return;
        }
        // poll returns 0 only when a timeout ran out, so _first is set here. endNow does not
        // return.
        if (ready == 0)
            endNow(_first.load(), engine::stringFormat("the game has not ended %.2f s after %s",
                                                       _grace.count() / 1000.0, signalName(_first.load())));
        // Looked at before the signals: once the destructor has asked for the end, a signal
        // arriving alongside no longer kills the process.
        if (watched[1].revents) return;
        // Signals that came together are taken together: two of them end the game at once.
        signalfd_siginfo taken[4];
        const ssize_t got = ::read(_signals, taken, sizeof taken);
        if (got <= 0) continue;
        for (size_t i = 0; i < size_t(got) / sizeof taken[0]; ++i) {
            const int signal = int(taken[i].ssi_signo);
            // With SIGINT and SIGTERM in one read and none before, i = 0 passes and i = 1 ends the
            // game with SIGTERM's number.
            if (_first.load() != 0 || i > 0) endNow(signal, engine::stringFormat("%s came too", signalName(signal)));
        }
        const int signal = int(taken[0].ssi_signo);
        engine::log("Stop: %s; saving and ending the game", signalName(signal));
        deadline = Clock::now() + _grace;
        _first = signal;
    }
}

// Runs on the watcher thread while the other threads go on, so _endAtOnce must cope with that.
// _exit skips destructors and atexit handlers, which could wait on a stuck game. SIGTERM, 15,
// gives status 143.
void StopSignals::endNow(int signal, const std::string& why) {
    engine::log("Stop: %s; ending the game at once", why.c_str());
    if (_endAtOnce) _endAtOnce();
    ::_exit(128 + signal);
}

}  // namespace desktop
