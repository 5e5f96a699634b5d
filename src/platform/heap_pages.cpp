#include "platform/heap_pages.h"

#include <cstdlib>  // names the C library, for the test below

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
bool g_begun = false;
std::uintptr_t g_advisedTo = 0;  // the heap is advised up to here

void Advise() {
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (top <= g_advisedTo) return;
    // From the first whole page past what was advised: madvise needs page-aligned starts, and
    // the heap's first bytes were handed out before Begin.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (g_advisedTo + page - 1) / page * page;
    if (top > from) madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE);
    g_advisedTo = top;
}
}  // namespace

void HeapPages::Begin() {
    if (g_begun) return;
    g_begun = true;
    // The heap grows by 32 MB at a time, so each step can be advised before most of it is used;
    // blocks up to 4 MB come from the heap too (not from mappings of their own, which would not be
    // advised), and the heap is given back only above 64 MB spare.
    mallopt(M_TOP_PAD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    g_advisedTo = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The next growth happens now, while nothing of it is in use.
    void* probe = malloc(kLargePage);
    Advise();
    free(probe);
}

void HeapPages::Follow() {
    if (g_begun) Advise();
}

#else

void HeapPages::Begin() {}
void HeapPages::Follow() {}

#endif
