// Counts calls of the global operator new in the benchmark program.
#pragma once
#include <cstddef>

namespace AllocCounter {
std::size_t Count();
}

// Growth ratios and allocations of the characters benchmark, after all runs.
void ReportCharacterScaling();
