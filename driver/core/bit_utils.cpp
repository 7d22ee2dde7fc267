#include "core/bit_utils.h"

namespace brelix {

uint32_t CountSetBits(uint32_t value) {
  uint32_t count = 0;
  for (; value != 0; value &= value - 1) ++count;
  return count;
}

uint32_t FindNthSetBit(const uint16_t* masks, uint32_t first, uint32_t n, uint32_t span) {
  if (masks == nullptr || first >= kMaskWordLimit) return 0;
  const uint32_t last = span < kMaskWordLimit - first ? first + span : kMaskWordLimit - 1;
  uint32_t seen = 0;
  for (uint32_t word = first; word <= last; ++word) {
    for (uint32_t bit = 0; bit < 16; ++bit) {
      if ((masks[word] >> bit) & 1u) {
        if (seen == n) return 16 * (word - first) + bit;
        ++seen;
      }
    }
  }
  return 0;
}

}  // namespace brelix
