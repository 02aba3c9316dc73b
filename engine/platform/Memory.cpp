#include "engine/platform/Memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine {

namespace {
// A picture of 128 x 128 pixels or more (glibc starts at 128 KiB); smaller blocks stay in the
// heaps, where they are soon reused.
[[maybe_unused]] constexpr int kLargeBlockBytes = 256 * 1024;
}  // namespace

void mapLargeBlocksOnTheirOwn() {
#if defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void releaseFreedMemory() {
#if defined(M_MMAP_THRESHOLD)
    malloc_trim(0);
#endif
}

}  // namespace engine
