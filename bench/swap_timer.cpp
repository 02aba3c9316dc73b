// Loaded into the game with LD_PRELOAD by game_bench: notes the moment of every frame the game
// shows (each return from SDL_GL_SwapWindow, CLOCK_MONOTONIC) and writes them, one count of
// nanoseconds a line, to the file named by VERDALO_SWAP_TIMES when the game exits.
// VERDALO_PACED_SWAPS=N holds the first N frames to 60 a second: a session stepped back to back
// (--fast) then meets the title no sooner than the game's threads (the archive check) would.

#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<long long>& swapTimes() {
    static std::vector<long long>* times = [] {
        auto* all = new std::vector<long long>;
        all->reserve(1 << 20);
        return all;
    }();
    return *times;
}

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

__attribute__((destructor)) void writeSwapTimes() {
    const char* file = std::getenv("VERDALO_SWAP_TIMES");
    if (!file) return;
    FILE* out = std::fopen(file, "w");
    if (!out) return;
    for (long long at : swapTimes()) std::fprintf(out, "%lld\n", at);
    std::fclose(out);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const long long paced =
        std::getenv("VERDALO_PACED_SWAPS") ? std::atoll(std::getenv("VERDALO_PACED_SWAPS")) : 0;
    static const long long start = monotonicNanoseconds();
    real(window);
    const long long count = static_cast<long long>(swapTimes().size());
    if (count < paced) {
        const long long due = start + (count + 1) * 1000000000LL / 60;
        timespec at{static_cast<time_t>(due / 1000000000LL), static_cast<long>(due % 1000000000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
    swapTimes().push_back(monotonicNanoseconds());
}
