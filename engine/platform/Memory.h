#pragma once
// How the process takes memory from the system.

namespace engine {

// Large blocks (decoded pictures, the GL driver's texture storage) get pages of their own, which
// go back to the system as soon as the block is freed. glibc would otherwise raise the size at
// which it does so to the largest block freed so far, and serve later pictures from its heaps,
// whose free pages stay resident: every picture let go would keep its memory. Elsewhere nothing
// is changed.
void mapLargeBlocksOnTheirOwn();
// Hands the whole free pages the allocator's heaps keep back to the system (after pictures were
// let go: the small blocks their decoding used leave pages free among those still in use).
void releaseFreedMemory();

}  // namespace engine
