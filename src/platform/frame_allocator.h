// Recycling allocator for coroutine frames: blocks are kept on per-size free lists and reused,
// so a battle in its steady state starts and ends routines without touching the heap.
// Single-threaded, like everything on the frame loop.
#pragma once
#include <cstddef>

namespace FrameAllocator {
void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes);
// Blocks taken from the heap so far (for tests and benchmarks).
std::size_t HeapBlocks();
}  // namespace FrameAllocator
