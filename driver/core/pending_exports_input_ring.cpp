// Placeholders of the input-ring exports until the ring is built: there is no ring.
#include "core/exports.h"

BRELIX_EXPORT uint32_t DRV_SetInputBufferSize(uint32_t) { return 0; }
BRELIX_EXPORT uint32_t DRV_GetInputBufStatus() { return 0; }
BRELIX_EXPORT uint32_t DRV_GetInputBuf() { return 0; }
BRELIX_EXPORT uint32_t DRV_AdvanceInputBuf() { return 0; }
