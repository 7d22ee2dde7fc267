#pragma once
// The simulated-signal clock the digital-input thread paces its blocks by; built with the
// simulated signals. Until then output/pending_sim.cpp holds a placeholder.
#include <cstdint>

namespace brelix {

// Milliseconds of the device's simulated digital-input clock; restart 1 re-references all devices.
double SimulatedClockDI(uint32_t device, uint32_t restart);

}  // namespace brelix
