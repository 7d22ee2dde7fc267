#pragma once
// Single values between the host and a board, outside the block-wise acquisition. The writers and
// readers the host calls are exports (core/exports.h); the polling read of one analog input is
// internal and serves the acquisition pass, the input ring's polling read and the test panel.
#include <cstdint>

namespace brelix {

// Line of the error report when a board's single read fails.
constexpr uint32_t kPollingReadReportLine = 32;

// Reads channel `channel` of device `device` into *volts. 1 done (or no single-read routine, *volts
// untouched), 0 hardware not bound or no such device (*volts untouched), -2 the board routine
// failed (reported; *volts still holds what the routine left). `index` is not used.
int32_t DRV_ReadAnalogInputPolling(uint32_t index, uint32_t channel, double* volts,
                                   uint32_t device);

// Which way a single-value call goes in the current driver mode.
enum class SingleValueGate { NotBound, Hardware, Simulation };
SingleValueGate CurrentSingleValueGate();

struct DeviceMapRow;
// The configured device a map row names; false without a row or for a device not configured.
bool ConfiguredDeviceOfRow(const DeviceMapRow* row, uint32_t& device);

// The channel number inside `device` of a host number whose devices before it hold
// `perDevice(k)` numbers each; false when the host number lies before the device's first.
bool ChannelInsideDevice(uint32_t hostNumber, uint32_t device, uint32_t (*perDevice)(uint32_t),
                         uint32_t& inside);

}  // namespace brelix
