// Placeholder of the simulated digital-input clock until the simulated signals land: the plain
// multimedia millisecond counter.
#include <windows.h>
#include <mmsystem.h>

#include "output/pending_sim.h"

namespace brelix {

double SimulatedClockDI(uint32_t, uint32_t) { return static_cast<double>(timeGetTime()); }

}  // namespace brelix
