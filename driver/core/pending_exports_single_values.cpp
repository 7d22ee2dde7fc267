// Placeholders of the single-value exports until they are built: the hardware counts as not bound.
#include "core/exports.h"

BRELIX_EXPORT uint32_t DRV_WriteAnalogOutput(uint32_t, uint16_t) { return 0; }
BRELIX_EXPORT int32_t DRV_WriteDigitalOutput(uint32_t, uint32_t) { return 0; }
BRELIX_EXPORT uint32_t DRV_WriteCounterOutput(uint32_t, int32_t) { return 0; }
BRELIX_EXPORT uint32_t DRV_ReadDigitalInput(uint32_t) { return 0; }
BRELIX_EXPORT uint32_t DRV_ReadCounterInput(uint32_t) { return 0; }
