// What an analog input sees: a function of the sample index and the bench time.
#pragma once

#include <cstdint>

#include "norvak_bench.h"

namespace bench {

struct InputRange {
  double offset;     // raw code of 0 V
  double fullScale;  // volts of 2048 codes
};

// The raw 12-bit code a channel converts to for its n-th conversion at the given time.
uint16_t SignalRaw(const NvBenchSignal& signal, int channel, uint64_t sequence, uint64_t nowNs, InputRange range);

}  // namespace bench
