#pragma once
// The benchmark's three groups of figures; each prints its table and returns true when every
// figure meets its goal.
#include <cstdint>

namespace perf {

bool ConversionFigures();
bool PassFigures();
bool CpuShareFigures(double seconds);

}  // namespace perf
