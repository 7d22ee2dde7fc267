#pragma once
// End-of-pass conversion: the block of the pacing device (hardware modes) or every device's
// simulated block (simulation modes), appended to the input ring in scan order.
#include <cstdint>

#include "catalogue/board_description.h"

namespace brelix {

// Receives each converted value in ring order; the product appends it to the input ring.
using InputValueSink = void (*)(float value);
void SetInputValueSink(InputValueSink sink);  // null restores the input ring

// Counters of the several-device order (measurement start: request 1, master counter 0; the
// appended-value counter keeps counting across starts).
extern uint32_t SlaveReadRequest;
extern uint32_t MasterValueCounter;
extern uint32_t AppendedValueCounter;

// The range entry of row `row` in range set `set` of the device; rows or sets the board does not
// have read as an all-zero entry.
RangeTableEntry CheckedInputRange(uint32_t device, uint32_t set, uint32_t row);

// Volts of one raw code: (raw - 0) x (high - low) / codes + low, in f64.
double ConvertRawCode(uint16_t raw, double low, double high, uint32_t codes);

// The end-of-pass step: hardware or simulated order, as the driver mode says.
void ConvertAndAppendBlock();
void ConvertHardwareBlock();
void AppendSimulatedBlocks();

}  // namespace brelix
