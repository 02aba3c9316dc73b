// Feeds arbitrary text to the --script parser: whatever the words, unknown commands included,
// loading never crashes, hangs or leaks, and a refused script leaves the commands loaded before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchInput.h"
#include "engine/render/GLView.h"

// The runner's playing half presses touches and works the window, which need the whole engine;
// loading must never reach it, so here it only says so and stops.
namespace engine {
namespace {
[[noreturn]] void touched() {
    std::cerr << "script fuzzer: loading a script pressed a touch\n";
    std::abort();
}
}  // namespace
void TouchInput::down(int, const Vec2&) { touched(); }
void TouchInput::move(int, const Vec2&) { touched(); }
void TouchInput::move(const std::vector<std::pair<int, Vec2>>&) { touched(); }
void TouchInput::up(int, const Vec2&) { touched(); }
void TouchInput::wheel(const Vec2&, float) { touched(); }
void GLView::setWindowSize(int, int) { touched(); }
void GLView::requestClose() { touched(); }
void GLView::pressKey(Key) { touched(); }
}  // namespace engine

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScriptRunner runner;
    if (!runner.load("wait 1\n", "fuzz-first.txt")) std::abort();
    const bool accepted = runner.load(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!accepted && runner.isFinished()) {
        std::cerr << "script fuzzer: a refused script dropped the commands loaded before\n";
        std::abort();
    }
    return 0;
}
