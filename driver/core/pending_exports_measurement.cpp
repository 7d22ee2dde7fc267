// Placeholders of the measurement exports until the start checks, the start sequence and the stop
// are built: nothing is set up, so a start is refused and a stop has nothing to do.
#include "core/exports.h"

BRELIX_EXPORT uint32_t DRV_TestStruct() { return 0; }
BRELIX_EXPORT uint32_t DRV_StartMeas() { return 0; }
BRELIX_EXPORT uint32_t DRV_StopMeas() { return 1; }
