#include "platform/frame_allocator.h"

#include <array>
#include <new>

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are recycled; larger ones are rare

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses> g_free{};
std::array<std::size_t, kClasses> g_made{};  // blocks of each class taken from the heap so far
std::size_t g_heapBlocks = 0;

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule; }
}  // namespace

void* FrameAllocator::Allocate(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (c >= kClasses) return ::operator new(bytes);
    if (FreeBlock* b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    // A class runs dry only at a new peak of its routines: it grows by as many blocks as it
    // already has (at least four) in one piece, so a battle reaches its steady state in a few
    // steps and frames of other sizes joining or leaving a class do not make it allocate again.
    const std::size_t n = g_made[c] < 4 ? 4 : g_made[c];
    auto* slab = static_cast<unsigned char*>(::operator new(n * c * kGranule));
    for (std::size_t i = 1; i < n; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * c * kGranule);
        b->next = g_free[c];
        g_free[c] = b;
    }
    g_made[c] += n;
    g_heapBlocks += n;
    return slab;
}

void FrameAllocator::Free(void* block, std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[c];
    g_free[c] = b;
}

std::size_t FrameAllocator::HeapBlocks() { return g_heapBlocks; }
