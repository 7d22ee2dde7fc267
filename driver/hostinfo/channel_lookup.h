// Checked reads of the channel maps with a host channel or port number. A
// number the current host record does not count (a stale row of an earlier
// fill, or beyond the table) has no row: the caller gets null.
#pragma once

#include <cstdint>

#include "hostinfo/host_device_info.h"

namespace brelix {

const DeviceMapRow* AnalogOutputRow(uint32_t channel);
const DeviceMapRow* DigitalInputRow(uint32_t port);
const DeviceMapRow* DigitalOutputRow(uint32_t port);
const DeviceMapRow* CounterInputRow(uint32_t channel);
const DeviceMapRow* CounterOutputRow(uint32_t channel);

// The device whose analog-input group holds host channel `channel`, filler
// channels included. False when the host has no such channel.
bool DeviceOfAnalogInput(uint32_t channel, uint32_t& device);

}  // namespace brelix
