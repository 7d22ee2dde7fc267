// Placeholder for the single-value read until it lands: reads nothing, as for unbound hardware.
#include "engine/engine_needs.h"

namespace brelix {

int32_t DRV_ReadAnalogInputPolling(uint32_t, uint32_t, double*, uint32_t) { return 0; }

}  // namespace brelix
