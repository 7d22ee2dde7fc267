#include "hostinfo/channel_lookup.h"

#include "core/driver_state.h"
#include "hostinfo/info_fill.h"

namespace brelix {

namespace {

template <size_t N>
const DeviceMapRow* CountedRow(const DeviceMapRow (&rows)[N], uint32_t number,
                               uint16_t HostDeviceInfo::*count) {
    const HostDeviceInfo* host = HostRecord.load();
    if (host == nullptr || number >= N || number >= host->*count) return nullptr;
    return &rows[number];
}

}  // namespace

const DeviceMapRow* AnalogOutputRow(uint32_t channel) {
    return CountedRow(ChannelDeviceMap.AnalogOutput, channel, &HostDeviceInfo::AoChannelCount);
}
const DeviceMapRow* DigitalInputRow(uint32_t port) {
    return CountedRow(ChannelDeviceMap.DigitalInput, port, &HostDeviceInfo::DiPortCount);
}
const DeviceMapRow* DigitalOutputRow(uint32_t port) {
    return CountedRow(ChannelDeviceMap.DigitalOutput, port, &HostDeviceInfo::DoPortCount);
}
const DeviceMapRow* CounterInputRow(uint32_t channel) {
    return CountedRow(ChannelDeviceMap.CounterInput, channel, &HostDeviceInfo::CounterInputCount);
}
const DeviceMapRow* CounterOutputRow(uint32_t channel) {
    return CountedRow(ChannelDeviceMap.CounterOutput, channel, &HostDeviceInfo::CounterOutputCount);
}

// Filler channels have no map row of their own, so the groups decide.
bool DeviceOfAnalogInput(uint32_t channel, uint32_t& device) {
    const HostDeviceInfo* host = HostRecord.load();
    if (host == nullptr || channel >= host->AiChannelCount || channel >= kHostAiChannels) return false;
    const uint32_t devices = InstalledDeviceTotal();
    for (uint32_t d = 0; d < devices; ++d) {
        const AnalogInputGroup& group = HardwareDescriptionTable[d].AiGroup;
        if (channel >= group.First && channel < uint32_t{group.First} + group.Count) {
            device = d;
            return true;
        }
    }
    return false;
}

}  // namespace brelix
