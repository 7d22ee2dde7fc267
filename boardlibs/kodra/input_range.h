// The family's input ranges: volts = (raw - offset) * fullScale / 2048.
#pragma once

#include <windows.h>

namespace kodra {

struct InputRange {
  WORD offset;
  float fullScale;  // 0: the code has no scale
};

constexpr int kRangeCodeCount = 28;
extern const InputRange kInputRangeTable[kRangeCodeCount];

// Volts of a 12-bit raw sample under a range code; a code without scale gives 0 V.
float RawToVolts(WORD raw, WORD code);

}  // namespace kodra
