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
    ++g_heapBlocks;
    return ::operator new(c * kGranule);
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
