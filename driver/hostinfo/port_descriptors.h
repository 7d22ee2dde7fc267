// Digital ports and counters of one device within the information fill.
#pragma once

#include <cstdint>

#include "catalogue/board_description.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/port_kind.h"
#include "setup/device_settings.h"

namespace brelix {

// The ports of one device in host order, as far as the host has room.
struct DevicePortList {
    uint32_t Kinds[kHostDiPorts];
    uint32_t Count;
};

// Forces the direction settings the description fixes (every port an output,
// or group 1 port A an output where it exists only as an output).
void ApplyFixedPortDirections(const BoardDescription& board, DeviceSettings& settings);

// The device's input or output ports in walk order: group ports A, B, C (by
// PortGroupMode) of groups 0..7, then the plain words. At most `room` ports.
void CollectDevicePorts(PortDirection direction, const BoardDescription& board,
                        const DeviceSettings& settings, uint32_t room, DevicePortList& ports);

// Writes the map rows of the ports starting at host port `first`.
void AssignPortRows(PortDirection direction, uint32_t device, uint32_t first,
                    const DevicePortList& ports);

// Counter map rows of the device, from the current counts on.
void AssignCounterRows(const BoardDescription& board, uint32_t device, const HostDeviceInfo& host);

// Descriptors, group and count of the device's ports. The end-of-list hook may
// drop the device's whole list; its rows are then reused by the next device.
void DescribeDevicePorts(PortDirection direction, uint32_t device, const DevicePortList& ports,
                         HostDeviceInfo& host);

// Counter groups and descriptors of the device.
void DescribeDeviceCounters(uint32_t device, HostDeviceInfo& host);

}  // namespace brelix
