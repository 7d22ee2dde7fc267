// Placeholders of the output-buffer exports until the output buffers are built: no buffer exists,
// so nothing fits and no address is handed out.
#include "core/exports.h"

BRELIX_EXPORT uint32_t DRV_SetAnalogOutputBufferMode(uint32_t, uint32_t, uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputStatus() { return 0; }
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputBuf() { return 0; }
BRELIX_EXPORT uint32_t DRV_AdvanceAnalogOutputBuf() { return 1; }
BRELIX_EXPORT uint32_t DRV_SetDigitalOutputBufferMode(uint32_t, uint32_t, uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputStatus() { return 0; }
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputBuf() { return 0; }
BRELIX_EXPORT uint32_t DRV_AdvanceDigitalOutputBuf() { return 1; }
BRELIX_EXPORT uint32_t DRV_SetCounterOutputBufferMode(uint32_t, uint32_t, uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_GetCounterOutputStatus() { return 1; }
BRELIX_EXPORT uint32_t DRV_GetCounterOutputBuf() { return 0; }
BRELIX_EXPORT uint32_t DRV_AdvanceCounterOutputBuf() { return 1; }
