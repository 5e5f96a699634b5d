// Counts calls of the global operator new in the test program (tests/support/alloc_count.cpp
// replaces it), so a test can say that a stretch of frames allocated nothing.
#pragma once
#include <cstddef>

namespace AllocCount {
std::size_t Now();
}
