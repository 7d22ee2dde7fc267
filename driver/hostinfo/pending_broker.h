// The broker hand-over is built with the broker binding; until it lands the
// information fill reaches the driver's collections and the two hand-over
// calls through these declarations.
#pragma once

#include <cstdint>

#include "broker/hardware_collections.h"

namespace brelix {

extern AiHardwareCollection AnalogInputCollection;
extern DiHardwareCollection DigitalInputCollection;
extern AoHardwareCollection AnalogOutputCollection;
extern DoHardwareCollection DigitalOutputCollection;

// 1 when the broker is loaded and its collections were zeroed, else 0.
uint32_t ClearHardwareCollections();
// Builds the collections from the installed devices and hands them to the
// broker; 0 when the broker is not available.
uint32_t TransmitHardwareCollections();

}  // namespace brelix
