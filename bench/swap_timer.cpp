// Loaded into the game with LD_PRELOAD by game_bench: notes the moment of every frame the game
// shows (each return from SDL_GL_SwapWindow, CLOCK_MONOTONIC) and writes them, one count of
// nanoseconds a line, to the file named by VERDALO_SWAP_TIMES when the game exits.
// A digit key that a script presses (`key 3`) marks where a part of the session begins: the file
// named by VERDALO_SWAP_MARKS gets a line "DIGIT FRAMES" with the number of frames shown before.
// VERDALO_PACED_SWAPS=N holds the first N frames to 60 a second: a session stepped back to back
// (--fast) then meets the title no sooner than the game's threads (the archive check) would.

#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Mark {
    int digit;
    size_t frames;
};

std::vector<Mark>& marks() {
    static auto* all = new std::vector<Mark>;
    return *all;
}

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
    const char* markFile = std::getenv("VERDALO_SWAP_MARKS");
    if (!markFile || !(out = std::fopen(markFile, "w"))) return;
    for (const Mark& mark : marks()) std::fprintf(out, "%d %zu\n", mark.digit, mark.frames);
    std::fclose(out);
}

}  // namespace

extern "C" int SDL_PushEvent(SDL_Event* event) {
    using Push = int (*)(SDL_Event*);
    static Push real = reinterpret_cast<Push>(dlsym(RTLD_NEXT, "SDL_PushEvent"));
    if (event && event->type == SDL_KEYDOWN) {
        const SDL_Scancode code = event->key.keysym.scancode;
        if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
            marks().push_back({code == SDL_SCANCODE_0 ? 0 : code - SDL_SCANCODE_1 + 1, swapTimes().size()});
    }
    return real(event);
}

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
