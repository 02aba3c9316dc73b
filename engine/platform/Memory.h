#pragma once
// How the process gives memory back to the system.

namespace engine {

// Hands the whole free pages the allocator's heaps keep back to the system, after pictures were
// let go. glibc serves a large block from its own pages only until a larger one is freed, then
// from its heaps, whose free pages stay resident: without this, every picture let go would keep
// its memory. Large blocks keep coming from the heaps, where a picture decoded again reuses pages
// already there instead of fresh ones the system must zero (a tenth of a variant's pick).
void releaseFreedMemory();

}  // namespace engine
