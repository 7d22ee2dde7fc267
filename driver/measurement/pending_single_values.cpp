// Placeholder for the single-value read of the polling engine until the single-value calls land:
// it reads nothing.
#include "measurement/input_ring.h"

namespace brelix {

uint32_t DRV_ReadAnalogInputPolling(uint32_t, uint32_t, double* volts, uint32_t) {
  if (volts != nullptr) *volts = 0.0;
  return 0;
}

}  // namespace brelix
