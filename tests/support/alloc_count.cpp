/*
 * Replaces the program's global operator new and operator delete so that heap allocations can be
 * counted. The new forms all end in one of two helpers, which add one to a shared atomic counter
 * and then take memory from malloc or aligned_alloc; the delete forms hand their pointer to free,
 * which accepts blocks from either source. A caller reads the running total before and after a
 * stretch of code and compares the two, since frees never lower it.
 */
#include "support/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready for allocations made by static constructors that run before
// main.
std::atomic<std::size_t> g_allocations{0};

// Every form of new and delete is replaced, so each block is freed by the pair that made it
// (the standard library's nothrow and aligned forms would otherwise mix with these; the address
// sanitizer reports that as a mismatch).
void* Allocate(std::size_t n) noexcept {
    // Counted before the memory is asked for, so a failed request counts too. Relaxed order is
    // enough because no other data is published through the counter.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing form would take for a failure, so a request
    // for zero bytes asks for one.
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t a) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    // Rounds up: n = 20 with align 16 gives 35 / 16 * 16 = 32. n = 0 gives 0, so the next line
    // asks for one whole alignment unit instead.
    const std::size_t size = (n + align - 1) / align * align;  // aligned_alloc wants a multiple
    return std::aligned_alloc(align, size ? size : align);
}
}  // namespace

std::size_t AllocCount::Now() { return g_allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, which counts once and throws on failure for both.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
