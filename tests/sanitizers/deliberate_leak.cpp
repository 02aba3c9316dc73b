// Loses a block of memory on purpose, built and run as every other program of the tests: its run
// must end in LeakSanitizer's report and a failed exit. It first says which sanitizer options
// reached it.
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

char* volatile lastBlock = nullptr;

__attribute__((noinline)) void loseABlockOnPurpose() {
    lastBlock = new char[4242];
    std::memset(lastBlock, 7, 4242);
    lastBlock = nullptr;
}

// Overwrites the stack the lost pointer was on, so that no stale copy keeps the block reachable.
__attribute__((noinline)) void scrubTheStack() {
    volatile char scratch[4096];
    for (char& c : const_cast<char(&)[4096]>(scratch)) c = 0;
}

}  // namespace

int main() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::cout << "ASAN_OPTIONS=" << (options ? options : "") << std::endl;
    loseABlockOnPurpose();
    scrubTheStack();
    return 0;
}
