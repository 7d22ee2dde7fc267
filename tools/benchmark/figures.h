#pragma once
// The benchmark's three groups of figures; each prints its table and returns true when every
// figure meets its goal.
#include <cstdint>

namespace perf {

bool ConversionFigures();
bool PassFigures();
bool CpuShareFigures(double seconds);

// ns per value of one simulated pass of the configured devices, on a virtual clock that makes
// every pass deliver a block (block period at 1 kHz per channel).
double MeasurePassNsPerValue(uint32_t block);

}  // namespace perf
