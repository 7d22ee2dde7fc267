#include "hostinfo/info_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/driver_state.h"
#include "core/error_report.h"
#include "broker/broker_calls.h"
#include "broker/collection_handover.h"
#include "core/trace.h"
#include "hostinfo/port_descriptors.h"

namespace brelix {

namespace {

constexpr uint16_t kChannelGroupSize = 16;
constexpr double kDefaultRateMin = 1.0;
constexpr double kDefaultRateMax = 1000.0;
constexpr uint16_t kSimulatedChannelCode = 4;
constexpr uint32_t kInputConfigurations = 3;

const RangeTableEntry kNoRange{};

// A range-table gain as the host's 16-bit gain code.
uint16_t GainCode(double gain) {
    if (!(gain >= 0.0)) return 0;  // negative or not a number
    return gain >= 65535.0 ? 0xFFFF : static_cast<uint16_t>(std::trunc(gain));
}

template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
    const size_t length = strnlen(from, M);
    std::snprintf(to, N, "%.*s", static_cast<int>(length), from);
}

void ResetDriverFields(HostDeviceInfo& host) {
    std::memset(host.AiChannels, 0, sizeof host.AiChannels);
    std::memset(host.DiPortInfos, 0, sizeof host.DiPortInfos);
    std::memset(host.CounterInputInfos, 0, sizeof host.CounterInputInfos);
    std::memset(host.AoChannels, 0, sizeof host.AoChannels);
    std::memset(host.DoPortInfos, 0, sizeof host.DoPortInfos);
    std::memset(host.CounterOutputInfos, 0, sizeof host.CounterOutputInfos);
    std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
    host.CapabilityFlags = kCapabilityAlways;
    host.InstalledDeviceCount = 0;
    host.AiChannelCount = 0;
    host.DiPortCount = 0;
    host.CounterInputCount = 0;
    host.AoChannelCount = 0;
    host.DoPortCount = 0;
    host.CounterOutputCount = 0;
    host.ChannelGroupSize = kChannelGroupSize;
    host.RateLimitMin = kDefaultRateMin;
    host.SecondRateLimitMin = kDefaultRateMin;
    host.RateLimitMax = kDefaultRateMax;
    host.SecondRateLimitMax = kDefaultRateMax;
    host.HostSampleLimit = 1;
}

// The device's window of AiUsedMasks words follows from its host channels: it
// starts at the word of its first channel and spans its padded channel count.
// A device without analog inputs takes no word, so later windows stay aligned.
void AssignAnalogInputRows(uint32_t device, uint32_t first, uint32_t channels) {
    DeviceMapRow& deviceRow = ChannelDeviceMap.AnalogInput[device];
    const uint32_t firstWord = std::min(first / kAiChannelsPerMaskWord, kAiMaskWords - 1);
    deviceRow.ChannelCount = channels;
    deviceRow.FirstMaskWord = firstWord;
    deviceRow.LastMaskWord = channels == 0
        ? firstWord
        : firstWord + (channels + kAiChannelsPerMaskWord - 1) / kAiChannelsPerMaskWord - 1;
    for (uint32_t c = first; c < first + channels; ++c) ChannelDeviceMap.AnalogInput[c].Device = device;
}

void DescribeAnalogInputs(uint32_t device, uint32_t channels, HostDeviceInfo& host) {
    BoardDescription& board = InstalledBoards[device];
    const DeviceSettings& settings = DeviceSettingsArray[device];
    AnalogInputGroup& group = HardwareDescriptionTable[device].AiGroup;
    const bool hardware = InHardwareMode();

    if (hardware && device >= 1 && DeviceSettingsArray[0].ADChannelFromSlave != 0) {
        host.CapabilityFlags |= kCapabilitySlaveInputs;
        group.SlaveSource = kSlaveSourceOffered;
        // The host takes a granule of 0 as "any block size": a model without a
        // sample limit asks for none.
        host.HostSampleLimit = std::max<uint32_t>(InstalledBoards[0].SampleLimit, 1);
    } else {
        host.CapabilityFlags &= ~kCapabilitySlaveInputs;
        group.SlaveSource = kSlaveSourceNotOffered;
    }
    if (SelectedAcquisitionMode(InstalledBoards[0], DeviceSettingsArray[0]) == kModePolling)
        host.HostSampleLimit = 1;

    const uint32_t first = host.AiChannelCount;
    group.First = static_cast<uint16_t>(first);
    uint32_t count = channels;
    while (count % kChannelGroupSize != 0) {
        host.AiChannels[first + count].Flags |= kAiFillerChannel;
        ++count;
    }
    group.Count = static_cast<uint16_t>(count);

    if (board.Routines.Extra01 != nullptr)
        board.Routines.Extra01(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, &host, device,
                               &AnalogInputCollection);

    if (count != 0) {
        const RangeTableEntry* set = SelectedInputRangeSet(board, settings);
        for (uint32_t k = 0; k < kGainCodesPerDevice; ++k)
            group.GainCodes[k] = set == nullptr ? 0 : GainCode(set[k].Gain);
        const RangeTableEntry& range0 = set == nullptr ? kNoRange : set[0];
        for (uint32_t c = first; c < first + count; ++c) {
            AIChannelInfo& info = host.AiChannels[c];
            info.RangeHigh = range0.High;
            info.RangeLow = range0.Low;
            info.CodeCount = board.AdcCodes;
            info.ChannelCode = hardware ? board.InputChannelCode : kSimulatedChannelCode;
        }
    }
    host.AiChannelCount = static_cast<uint16_t>(first + count);
}

void DescribeAnalogOutputs(uint32_t device, HostDeviceInfo& host) {
    BoardDescription& board = InstalledBoards[device];
    const DeviceSettings& settings = DeviceSettingsArray[device];
    ChannelGroup& group = HardwareDescriptionTable[device].AoGroup;
    const uint32_t first = host.AoChannelCount;
    const uint32_t count = std::min(board.OutputChannels, kHostAoChannels - first);
    group.First = static_cast<uint16_t>(first);
    group.Count = static_cast<uint16_t>(count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t c = first + k;
        const RangeTableEntry& range = OutputRangeOfChannel(board, settings, k);
        AOChannelInfo& info = host.AoChannels[c];
        info.RangeHigh = range.High;
        info.RangeLow = range.Low;
        info.CodeCount = board.DacCodes;
        info.ChannelCode = board.OutputChannelCode;
        // The collection's flags are per device channel; devices beyond the
        // collection's boards are never written into it.
        if (k < board.MultiSpeedOutputChannels && device < kCollectionBoards)
            AnalogOutputCollection.channel_offered[device][k / kChannelsPerSlot][k % kChannelsPerSlot] = 1;
        if (board.Routines.Extra04 != nullptr)
            board.Routines.Extra04(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, &host, device, c,
                                   &AnalogOutputCollection);
    }
    host.AoChannelCount = static_cast<uint16_t>(first + count);
}

void FillDevice(uint32_t device, HostDeviceInfo& host) {
    BoardDescription& board = InstalledBoards[device];
    DeviceSettings& settings = DeviceSettingsArray[device];
    HardwareDescriptionEntry& entry = HardwareDescriptionTable[device];
    BoardDescription* R = InstalledBoards;
    DeviceSettings* S = DeviceSettingsArray;

    if (board.Routines.Extra13 != nullptr) board.Routines.Extra13(R, S, &DriverErrorReport, &host, device);
    if (board.Routines.Extra00 != nullptr)
        board.Routines.Extra00(R, S, &DriverErrorReport, &host, device, &AnalogInputCollection);
    if (board.Routines.Extra05 != nullptr)
        board.Routines.Extra05(R, S, &DriverErrorReport, &host, device, &DigitalInputCollection);

    host.CapabilityFlags |= board.HostCapabilityBits;
    host.OptionFlags |= board.HostCapabilityBits2;

    ApplyFixedPortDirections(board, settings);

    // A board that samples its digital inputs as an extra analog channel keeps
    // that channel back while high-speed sampling is off.
    const uint32_t configured = ConfiguredInputChannels(board, settings);
    const uint32_t reserved = board.CounterFlags[1] != 0 && settings.DIHighSpeed == 0 ? 1 : 0;
    const uint32_t wanted = configured > reserved ? configured - reserved : 0;
    const uint32_t firstChannel = host.AiChannelCount;
    const uint32_t channels = std::min(wanted, kHostAiChannels - firstChannel);
    AssignAnalogInputRows(device, firstChannel, channels);
    const uint32_t aoRows = std::min(board.OutputChannels, kHostAoChannels - host.AoChannelCount);
    for (uint32_t c = host.AoChannelCount; c < host.AoChannelCount + aoRows; ++c)
        ChannelDeviceMap.AnalogOutput[c].Device = device;

    DevicePortList inputs;
    CollectDevicePorts(PortDirection::Input, board, settings, kHostDiPorts - host.DiPortCount, inputs);
    AssignPortRows(PortDirection::Input, device, host.DiPortCount, inputs);
    DevicePortList outputs;
    CollectDevicePorts(PortDirection::Output, board, settings, kHostDoPorts - host.DoPortCount, outputs);
    AssignPortRows(PortDirection::Output, device, host.DoPortCount, outputs);
    AssignCounterRows(board, device, host);

    CopyText(entry.ModelName, board.ModelText);
    std::snprintf(entry.DisplayName, sizeof entry.DisplayName, "%.*s %.*s ID:%u",
                  static_cast<int>(strnlen(board.Vendor, sizeof board.Vendor)), board.Vendor,
                  static_cast<int>(strnlen(board.ModelText, sizeof board.ModelText)), board.ModelText,
                  settings.ID);

    if (device == 0 && configured != 0) {
        host.RateLimitMin = board.RateMin;
        host.RateLimitMax = board.RateMax;
        host.SecondRateLimitMin = board.SecondRateMin;
        host.SecondRateLimitMax = board.SecondRateMax;
        entry.AiGroup.MasterFlags = kMasterRateLimits;
        if (board.RateGridEnabled == 1) {
            entry.AiGroup.MasterFlags |= kMasterFixedRate;
            entry.AiGroup.FixedRateWord = static_cast<uint16_t>(board.RateGridValue);
        }
    }

    if (configured != 0) DescribeAnalogInputs(device, channels, host);
    if (board.OutputChannels != 0) DescribeAnalogOutputs(device, host);

    DescribeDevicePorts(PortDirection::Input, device, inputs, host);
    DescribeDevicePorts(PortDirection::Output, device, outputs, host);
    DescribeDeviceCounters(device, host);
}

}  // namespace

bool InHardwareMode() { return InternalDriverMode.load() <= kHardwareSuggest; }

uint32_t InstalledDeviceTotal() {
    return std::min(DeviceSettingsArray[0].NumInstalledBoards, kMaxDevices);
}

uint32_t ConfiguredInputChannels(const BoardDescription& board, const DeviceSettings& settings) {
    return settings.ADConfig < kInputConfigurations ? board.InputChannels[settings.ADConfig] : 0;
}

const RangeTableEntry* SelectedInputRangeSet(const BoardDescription& board,
                                             const DeviceSettings& settings) {
    return settings.ADRange < kInputRangeSets ? board.InputRanges[settings.ADRange] : nullptr;
}

uint32_t SelectedAcquisitionMode(const BoardDescription& board, const DeviceSettings& settings) {
    return settings.Mode < kModeListLength ? board.ModeList[settings.Mode] : 0;
}

const RangeTableEntry& OutputRangeOfChannel(const BoardDescription& board,
                                            const DeviceSettings& settings, uint32_t channel) {
    if (channel >= kDaChannelSettings) return kNoRange;
    const uint32_t row = settings.DARangePerChannel[channel];
    return row < kRangeRows ? board.OutputRanges[row] : kNoRange;
}

void FillInfoStruct() {
    ClearHardwareCollections();
    Trace(kTraceEntryPoints, "FillInfoStruct");
    HostDeviceInfo* host = HostRecord.load();
    if (host == nullptr) return;

    ResetDriverFields(*host);
    const uint32_t devices = InstalledDeviceTotal();
    for (uint32_t device = 0; device < devices; ++device) FillDevice(device, *host);
    host->InstalledDeviceCount = static_cast<uint16_t>(devices);
    TransmitHardwareCollections();
}

}  // namespace brelix
