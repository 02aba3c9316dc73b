// Linked into every test program: notices each thread the program's own code starts, and fails the
// run when the program's file does not carry the label `threads` (a line "// ctest-labels:
// threads", which tests/CMakeLists.txt reads), since only suites with that label are built and run
// under ThreadSanitizer.
//
// Every pthread_create of the process comes here first (a definition in the program comes before
// the sanitizer's and the C library's), and goes on to the next one. A thread counts when the code
// that asked for it, the first caller outside the C and C++ runtimes, was built in this tree (the
// test program, the video module) or is SDL, whose threads run the callbacks the engine hands it
// (the mixer's). Threads a library starts for its own work (Mesa's, FFmpeg's) do not count.
//
// ctest hands the program its labels in VERDALO_TEST_LABELS; a program run by hand is not checked.

#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

namespace {

constexpr const char* kLabel = "threads";

std::atomic<int> threadsOfOurs{0};
std::mutex firstMutex;
std::string firstThread;  // where the first of them was started, and in which test

const void* programBase() {
    static const void* base = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&programBase), &info) ? info.dli_fbase : nullptr;
    }();
    return base;
}

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool startsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

bool isRuntime(const Dl_info& info) {
    const std::string name = baseName(info.dli_fname);
    for (const char* runtime :
         {"libc.so", "libstdc++.so", "libgcc_s.so", "libasan.so", "libtsan.so", "libubsan.so", "ld-linux"})
        if (startsWith(name, runtime)) return true;
    return false;
}

bool isOurs(const Dl_info& info) {
    return info.dli_fbase == programBase() || startsWith(info.dli_fname, VERDALO_BUILD_DIR "/") ||
           startsWith(baseName(info.dli_fname), "libSDL2");
}

std::string describe(const void* address, const Dl_info& info) {
    std::ostringstream text;
    text << (info.dli_sname ? info.dli_sname : "code") << " in " << baseName(info.dli_fname) << " (+0x" << std::hex
         << (reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase)) << ")";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        text << ", during " << test->test_suite_name() << "." << test->name();
    return text.str();
}

// `caller` is where pthread_create returns to.
void noteThreadStart(const void* caller) {
    void* frames[32];
    const int count = backtrace(frames, 32);
    int frame = 0;
    while (frame < count && frames[frame] != caller) ++frame;
    for (; frame < count; ++frame) {
        Dl_info info{};
        if (!dladdr(frames[frame], &info) || !info.dli_fname) continue;
        if (isRuntime(info)) continue;
        if (!isOurs(info)) return;
        if (threadsOfOurs++ == 0) {
            std::lock_guard<std::mutex> lock(firstMutex);
            firstThread = describe(frames[frame], info);
        }
        return;
    }
}

bool carriesLabel(const char* labels) {
    std::istringstream list(labels);
    for (std::string label; std::getline(list, label, ',');)
        if (label == kLabel) return true;
    return false;
}

class ThreadWatch final : public testing::Environment {
public:
    void TearDown() override {
        const char* labels = std::getenv("VERDALO_TEST_LABELS");
        if (!labels || threadsOfOurs == 0 || carriesLabel(labels)) return;
        std::lock_guard<std::mutex> lock(firstMutex);
        ADD_FAILURE() << "this program started " << threadsOfOurs << " thread(s) of its own (the first from "
                      << firstThread << ") but does not carry the label \"" << kLabel << "\" (it has \"" << labels
                      << "\"): a line \"// ctest-labels: " << kLabel
                      << "\" in its file has the ThreadSanitizer tree build and run it";
    }
};

[[maybe_unused]] testing::Environment* const watch = [] {
    // The first backtrace loads the unwinder; done now rather than inside a thread's start.
    void* frame[1];
    backtrace(frame, 1);
    return testing::AddGlobalTestEnvironment(new ThreadWatch);
}();

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    noteThreadStart(__builtin_return_address(0));
    return next(thread, attributes, start, argument);
}
