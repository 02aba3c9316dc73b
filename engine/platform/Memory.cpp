#include "engine/platform/Memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine {

namespace {
// A picture of 512 x 512 pixels or more; smaller blocks (thumbnails, items, what a decoder and the
// driver take and give back every frame) stay in the heaps, where they are reused without the
// system zeroing fresh pages for them.
[[maybe_unused]] constexpr int kLargeBlockBytes = 1024 * 1024;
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
