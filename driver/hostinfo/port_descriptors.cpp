#include "hostinfo/port_descriptors.h"

#include <algorithm>
#include <cstring>

#include "core/error_report.h"
#include "broker/broker_calls.h"

namespace brelix {

namespace {

// Answer of the end-of-list hooks that drops the device's list.
constexpr uint32_t kEndOfPortList = 0xFFFFFFFFu;

// Width of a group port once its missing lines are taken off.
uint16_t GroupPortBitCount(const BoardDescription& board, uint32_t group, GroupPort port) {
    const uint32_t index = 3 * group + static_cast<uint32_t>(port);
    const uint32_t missing = board.GroupPortMissingBits[index];
    return missing >= 8 ? 0 : static_cast<uint16_t>(8 - missing);
}

uint16_t MaskOfWidth(uint32_t bits) {
    return bits >= 16 ? 0xFFFF : static_cast<uint16_t>((1u << bits) - 1);
}

struct PortShape {
    uint16_t BitCount;
    uint16_t BitMask;
};

PortShape ShapeOfPort(const BoardDescription& board, uint32_t kind) {
    const PortKindInfo info = DecodePortKind(kind);
    if (!info.Valid) return {0, 0};
    if (info.Plain) {
        const uint32_t bits = info.SecondPlain ? board.SecondPortBits : board.PortBits;
        return {static_cast<uint16_t>(std::min<uint32_t>(bits, 0xFFFF)), MaskOfWidth(bits)};
    }
    if (info.Port == GroupPort::CLow || info.Port == GroupPort::CHigh) return {4, 15};
    const uint16_t bits = GroupPortBitCount(board, info.Group, info.Port);
    return {bits, static_cast<uint16_t>(bits < 5 ? 15 : 255)};
}

DeviceMapRow* PortRows(PortDirection direction) {
    return direction == PortDirection::Input ? ChannelDeviceMap.DigitalInput
                                             : ChannelDeviceMap.DigitalOutput;
}

}  // namespace

void ApplyFixedPortDirections(const BoardDescription& board, DeviceSettings& settings) {
    if (board.CounterFlags[0] == 1) {
        for (uint32_t g = 0; g < kPortGroups; ++g) {
            settings.DIOConfig[g][kDioPortA] = 1;
            settings.DIOConfig[g][kDioPortB] = 1;
            settings.DIOConfig[g][kDioPortCLow] = 1;
            settings.DIOConfig[g][kDioPortCHigh] = 1;
        }
    }
    const uint32_t group1PortA = GroupPortFlagIndex(1, 0);
    if (board.DiPortFlags[group1PortA] == 0 && board.DoPortFlags[group1PortA] == 1)
        settings.DIOConfig[1][kDioPortA] = 1;
}

void CollectDevicePorts(PortDirection direction, const BoardDescription& board,
                        const DeviceSettings& settings, uint32_t room, DevicePortList& ports) {
    ports.Count = 0;
    room = std::min(room, kHostDiPorts);
    auto add = [&](uint32_t kind) {
        if (ports.Count < room) ports.Kinds[ports.Count++] = kind;
    };
    const bool input = direction == PortDirection::Input;
    const uint32_t* exists = input ? board.DiPortFlags : board.DoPortFlags;
    // A port lies on this side when its setting says so: 0 input, 1 output.
    const uint32_t thisSide = input ? 0 : 1;

    for (uint32_t g = 0; g < kPortGroups; ++g) {
        const uint32_t* setting = settings.DIOConfig[g];
        if (exists[GroupPortFlagIndex(g, 0)] == 1 && setting[kDioPortA] == thisSide)
            add(GroupPortKind(direction, g, GroupPort::A));
        if (exists[GroupPortFlagIndex(g, 1)] == 1 && setting[kDioPortB] == thisSide)
            add(GroupPortKind(direction, g, GroupPort::B));
        if (exists[GroupPortFlagIndex(g, 2)] != 1) continue;
        switch (board.PortGroupMode) {
        case 1:
            if (setting[kDioPortC] == thisSide) add(GroupPortKind(direction, g, GroupPort::C));
            break;
        case 2:  // port C as one port, steered by the C-low setting
            if (setting[kDioPortCLow] == thisSide) add(GroupPortKind(direction, g, GroupPort::C));
            break;
        case 3:
            if (setting[kDioPortCLow] == thisSide) add(GroupPortKind(direction, g, GroupPort::CLow));
            if (setting[kDioPortCHigh] == thisSide) add(GroupPortKind(direction, g, GroupPort::CHigh));
            break;
        default:
            break;
        }
    }

    if (exists[kPortFlagWords] != 1) return;
    if (input) {
        // With high-speed sampling on, the plain inputs travel as an extra
        // analog channel instead of as ports.
        if (board.CounterFlags[1] != 0 && settings.DIHighSpeed != 0) return;
        for (uint32_t k = 0; k < board.DiPorts && ports.Count < room; ++k) add(kPlainInputKind);
    } else {
        for (uint32_t k = 0; k < board.DoPorts && ports.Count < room; ++k) add(kPlainOutputKind);
    }
}

void AssignPortRows(PortDirection direction, uint32_t device, uint32_t first,
                    const DevicePortList& ports) {
    DeviceMapRow* rows = PortRows(direction);
    for (uint32_t k = 0; k < ports.Count && first + k < kHostDiPorts; ++k) {
        DeviceMapRow& row = rows[first + k];
        row.Device = device;
        row.PortOrdinal = k;
        if (direction == PortDirection::Input)
            row.InputPortKind = ports.Kinds[k];
        else
            row.OutputPortKind = ports.Kinds[k];
    }
}

void AssignCounterRows(const BoardDescription& board, uint32_t device, const HostDeviceInfo& host) {
    const uint64_t inputs = uint64_t{board.CounterInputs} + board.CounterChannels;
    for (uint64_t c = host.CounterInputCount; c < host.CounterInputCount + inputs && c < kHostCounterInputs; ++c)
        ChannelDeviceMap.CounterInput[c].Device = device;
    const uint64_t outputs = uint64_t{board.CounterOutputs} + board.CounterChannels;
    for (uint64_t c = host.CounterOutputCount; c < host.CounterOutputCount + outputs && c < kHostCounterOutputs; ++c)
        ChannelDeviceMap.CounterOutput[c].Device = device;
}

void DescribeDevicePorts(PortDirection direction, uint32_t device, const DevicePortList& ports,
                         HostDeviceInfo& host) {
    BoardDescription& board = InstalledBoards[device];
    const bool input = direction == PortDirection::Input;
    PortGroup& group = input ? HardwareDescriptionTable[device].DiGroup
                             : HardwareDescriptionTable[device].DoGroup;
    uint16_t& hostCount = input ? host.DiPortCount : host.DoPortCount;
    group.Count = static_cast<uint16_t>(ports.Count);
    if (ports.Count == 0) return;

    const uint32_t first = hostCount;
    group.First = static_cast<uint16_t>(first);
    for (uint32_t k = 0; k < ports.Count; ++k) {
        const uint32_t port = first + k;
        const uint32_t kind = ports.Kinds[k];
        const PortShape shape = ShapeOfPort(board, kind);
        if (input) {
            host.DiPortInfos[port].BitCount = shape.BitCount;
            host.DiPortInfos[port].BitMask = shape.BitMask;
        } else {
            host.DoPortInfos[port].BitMask = shape.BitMask;
        }

        uint32_t answer = 0;
        if (input && board.Routines.Extra06 != nullptr)
            answer = board.Routines.Extra06(InstalledBoards, DeviceSettingsArray, &DriverErrorReport,
                                            &host, port, device, &DigitalInputCollection);
        if (!input && board.Routines.Extra08 != nullptr)
            answer = board.Routines.Extra08(InstalledBoards, DeviceSettingsArray, &DriverErrorReport,
                                            &host, port, device, &DigitalOutputCollection);
        if (answer == kEndOfPortList) {
            // The device offers no ports of this direction after all: take back
            // what its entries wrote, so the next device's host numbers and
            // rows start where this device's did.
            for (uint32_t j = 0; j <= k; ++j) {
                if (input)
                    std::memset(&host.DiPortInfos[first + j], 0, sizeof(DIPortInfo));
                else
                    std::memset(&host.DoPortInfos[first + j], 0, sizeof(DOPortInfo));
            }
            std::memset(&group, 0, sizeof group);
            return;
        }

        if (k < 16) {
            const PortKindInfo info = DecodePortKind(kind);
            group.PortTypes[k / 4] |= static_cast<uint16_t>(info.TypeCode << (4 * (k % 4)));
        }
        group.HasPorts = 1;
    }
    hostCount = static_cast<uint16_t>(hostCount + ports.Count);
}

void DescribeDeviceCounters(uint32_t device, HostDeviceInfo& host) {
    const BoardDescription& board = InstalledBoards[device];
    const DeviceSettings& settings = DeviceSettingsArray[device];
    HardwareDescriptionEntry& entry = HardwareDescriptionTable[device];

    auto describeOutput = [&](uint32_t c) {
        CounterOutputInfo& info = host.CounterOutputInfos[c];
        info.Parameter = board.CounterOutputParameter;
        info.CounterCode = board.CounterOutputCode;
        info.Parameter2 = board.CounterOutputParameter2;
        info.Parameter3 = board.CounterOutputParameter3;
    };

    if (board.CounterInputs != 0) {
        const uint32_t count = std::min(board.CounterInputs, kHostCounterInputs - host.CounterInputCount);
        entry.CounterInputGroup.First = host.CounterInputCount;
        entry.CounterInputGroup.Count = static_cast<uint16_t>(count);
        for (uint32_t k = 0; k < count; ++k)
            host.CounterInputInfos[host.CounterInputCount + k].CounterCode = board.CounterInputCode;
        host.CounterInputCount = static_cast<uint16_t>(host.CounterInputCount + count);
    }
    if (board.CounterOutputs != 0) {
        const uint32_t count = std::min(board.CounterOutputs, kHostCounterOutputs - host.CounterOutputCount);
        entry.CounterOutputGroup.First = host.CounterOutputCount;
        entry.CounterOutputGroup.Count = static_cast<uint16_t>(count);
        for (uint32_t k = 0; k < count; ++k) describeOutput(host.CounterOutputCount + k);
        host.CounterOutputCount = static_cast<uint16_t>(host.CounterOutputCount + count);
    }
    // Shared counters take over both groups, even after plain counters of the
    // same device (their inputs then carry no CounterCode).
    const uint32_t shared = board.CounterChannels;
    if (shared != 0) {
        const uint32_t inputs = std::min(shared, kHostCounterInputs - host.CounterInputCount);
        const uint32_t outputs = std::min(shared, kHostCounterOutputs - host.CounterOutputCount);
        const uint32_t firstInput = host.CounterInputCount;
        const uint32_t firstOutput = host.CounterOutputCount;
        entry.CounterInputGroup.First = static_cast<uint16_t>(firstInput);
        entry.CounterInputGroup.Count = static_cast<uint16_t>(inputs);
        entry.CounterOutputGroup.First = static_cast<uint16_t>(firstOutput);
        entry.CounterOutputGroup.Count = static_cast<uint16_t>(outputs);
        for (uint32_t k = 0; k < outputs; ++k) describeOutput(firstOutput + k);
        for (uint32_t k = 0; k < shared; ++k) {
            const bool switchedToOutput = k < kCioDirectionBits && settings.bCIO_DirectionOut[k] != 0;
            if (switchedToOutput && k < inputs)
                host.CounterInputInfos[firstInput + k].Flags |= kCounterOtherDirection;
            else if (!switchedToOutput && k < outputs)
                host.CounterOutputInfos[firstOutput + k].Flags |= kCounterOtherDirection;
        }
        entry.CounterOutputGroup.Shared = board.SharedCounterFlag == 1 ? 1 : 0;
        host.CounterInputCount = static_cast<uint16_t>(firstInput + inputs);
        host.CounterOutputCount = static_cast<uint16_t>(firstOutput + outputs);
    }
}

}  // namespace brelix
