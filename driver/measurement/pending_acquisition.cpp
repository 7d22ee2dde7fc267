// Placeholders for helpers of the acquisition engine and the simulated signals until they land.
// Each does the least its callers rely on; delete a definition here when its real one lands.
#include <cstdlib>
#include <cstring>

#include "measurement/engine_state.h"

namespace brelix {

double SeededNoise() {
  uint32_t state = static_cast<uint32_t>(std::rand());
  state = state * 1664525u + 1013904223u;
  const uint32_t bits = 0x3F800000u | (state & 0x7FFFFFu);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return static_cast<double>(value) - 1.0;
}

uint32_t CountExpansionChannels(uint32_t) { return 0; }

}  // namespace brelix
