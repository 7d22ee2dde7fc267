// The host's call for the text of one range of one analog input channel.
#include "core/exports.h"
#include "hostinfo/range_text.h"

BRELIX_EXPORT const char* DRV_ExplainGainCode(uint32_t gainCode, uint32_t rangeEntry) {
    return brelix::ExplainGainCode(gainCode, rangeEntry);
}
