// Placeholder of the range-text export until range texts are built: an empty text.
#include "core/exports.h"

BRELIX_EXPORT const char* DRV_ExplainGainCode(uint32_t, uint32_t) { return ""; }
