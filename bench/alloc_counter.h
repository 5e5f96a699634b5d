// Counts calls of the global operator new in the benchmark program.
#pragma once
#include <cstddef>

namespace AllocCounter {
std::size_t Count();
}
