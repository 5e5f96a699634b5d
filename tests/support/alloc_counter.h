// Heap allocations made so far by the test program (calls of the global operator new).
#pragma once
#include <cstddef>

namespace AllocCounter {
std::size_t Count();
}
