// The host's view of the configured devices: the driver-written part of the
// host record, the hardware description table and the channel maps.
#pragma once

#include <cstdint>

#include "catalogue/board_description.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace brelix {

// Rebuilds everything from InstalledBoards and DeviceSettingsArray. Repeatable;
// host thread only, never during a measurement.
void FillInfoStruct();

// Writes the identity texts and, in hardware operation with bound hardware,
// runs each device's library version check. Returns 1.
uint32_t FillIdentityStrings();

// Settings values that index a description's tables, checked against them.
// Out of range means "not configured": no channels, no mode, a zero range.
uint32_t ConfiguredInputChannels(const BoardDescription& board, const DeviceSettings& settings);
const RangeTableEntry* SelectedInputRangeSet(const BoardDescription& board,
                                             const DeviceSettings& settings);  // null: none
uint32_t SelectedAcquisitionMode(const BoardDescription& board, const DeviceSettings& settings);
const RangeTableEntry& OutputRangeOfChannel(const BoardDescription& board,
                                            const DeviceSettings& settings, uint32_t channel);

// NumInstalledBoards of the settings head, at most the 120 records there are.
uint32_t InstalledDeviceTotal();

bool InHardwareMode();

}  // namespace brelix
