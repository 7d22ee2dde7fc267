// Short texts for an analog input range ("+/- 10 V", "0 - 10 mV").
#pragma once

#include <cstddef>
#include <cstdint>

namespace brelix {

// Longest range text, without the terminator.
constexpr size_t kRangeTextMax = 15;

// Writes the text of a range whose ends are `high` and `low` volts, divided by
// `divisor` (0 counts as 1; a negative divisor multiplies by its magnitude).
void FormatRangeText(double high, double low, int32_t divisor, char* text, size_t size);

// The text of host analog input channel `channel` divided by `divisor`, in one
// static buffer that the next call overwrites: callers copy it. A channel
// outside the host record, or no record, gives an empty text.
const char* ComposeGainString(uint32_t channel, int32_t divisor);

// The text of range `range` (0..15) of the channel in the low 12 bits of `code`.
// A channel the host has not been given yields an empty text; a range or range
// set outside the device's tables counts as gain 1.
const char* ExplainGainCode(uint32_t code, uint32_t range);

}  // namespace brelix
