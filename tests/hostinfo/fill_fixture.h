// A host record, configured devices and settings for the information-fill tests.
// Boards are synthetic descriptions built here field by field, so every expected
// value in the tests is worked out from these few lines.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "broker/broker_calls.h"
#include "setup/device_settings.h"

namespace brelix::testing {

inline void SetRow(RangeTableEntry& row, double low, double high, double gain) {
    row.Low = low;
    row.High = high;
    row.Gain = gain;
    row.UnitText = "V";
}

// A zero record with the words every catalogue model stores alike.
inline void BlankBoard(BoardDescription& b, const char* model) {
    std::memset(&b, 0, sizeof b);
    std::strcpy(b.Vendor, "Norvak Co.,LTD");
    std::strcpy(b.ModelText, model);
    std::strcpy(b.SettingsFileName, "Brelix.INI");
    b.HostCapabilityBits = 0x10028;
    b.HostCapabilityBits2 = 5;
    b.ModeSelectRule = 3;
}

// Analog inputs: `singleEnded` / `differential` channels, 4096 codes, set 0
// +-10 V with gains 1, 10, 100, 1000, set 1 0..5 V with gains 1, 2.
inline void AddAnalogInputs(BoardDescription& b, uint32_t singleEnded, uint32_t differential,
                            double rateMax) {
    b.HasAnalogInput = 1;
    b.InputChannels[0] = singleEnded;
    b.InputChannels[1] = differential;
    b.AdcCodes = 4096;
    b.RateMin = 1.0;
    b.RateMax = rateMax;
    b.SecondRateMin = 1.0;
    b.SecondRateMax = rateMax;
    b.AcquisitionModes = 516;
    b.ModeList[0] = 4;
    b.ModeList[1] = 512;
    b.InputChannelCode = 4;
    b.ModeSelectRule = 0;
    SetRow(b.InputRanges[0][0], -10, 10, 1);
    SetRow(b.InputRanges[0][1], -1, 1, 10);
    SetRow(b.InputRanges[0][2], -0.1, 0.1, 100);
    SetRow(b.InputRanges[0][3], -0.01, 0.01, 1000);
    SetRow(b.InputRanges[1][0], 0, 5, 1);
    SetRow(b.InputRanges[1][1], 0, 2.5, 2);
}

// Analog outputs with rows 0 (+-10 V) and 1 (0..5 V).
inline void AddAnalogOutputs(BoardDescription& b, uint32_t channels, uint32_t dacCodes) {
    b.OutputChannels = channels;
    b.HasAnalogOutput = 1;
    b.DacCodes = dacCodes;
    SetRow(b.OutputRanges[0], -10, 10, 0);
    SetRow(b.OutputRanges[1], 0, 5, 0);
}

inline void AddPlainPorts(BoardDescription& b, uint32_t inputs, uint32_t outputs, uint32_t bits) {
    b.DiPorts = inputs;
    b.DoPorts = outputs;
    b.DiPortFlags[0] = inputs != 0;
    b.DoPortFlags[0] = outputs != 0;
    b.PortBits = bits;
}

// Groups 0..groups-1 with ports A, B and C on both sides.
inline void AddPortGroups(BoardDescription& b, uint32_t groups, uint32_t mode) {
    for (uint32_t g = 0; g < groups; ++g)
        for (uint32_t p = 0; p < 3; ++p) {
            b.DiPortFlags[3 + 3 * g + p] = 1;
            b.DoPortFlags[3 + 3 * g + p] = 1;
        }
    b.PortGroupMode = mode;
}

class FillTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage_.assign(65536, 0);
        host_ = reinterpret_cast<HostDeviceInfo*>(storage_.data());
        HostRecord.store(host_);
        std::memset(InstalledBoards, 0, sizeof InstalledBoards);
        std::memset(DeviceSettingsArray, 0, sizeof DeviceSettingsArray);
        std::memset(&ChannelDeviceMap, 0, sizeof ChannelDeviceMap);
        std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
        std::memset(&AnalogOutputCollection, 0, sizeof AnalogOutputCollection);
        InternalDriverMode.store(kHardwareLastSetup);
        HardwareBound.store(0);
    }
    void TearDown() override { HostRecord.store(nullptr); }

    // Makes `count` devices configured; their boards are InstalledBoards[0..].
    void SetDeviceCount(uint32_t count) {
        for (uint32_t d = 0; d < kMaxDevices; ++d) DeviceSettingsArray[d].NumInstalledBoards = count;
    }
    BoardDescription& Board(uint32_t d) { return InstalledBoards[d]; }
    DeviceSettings& Settings(uint32_t d) { return DeviceSettingsArray[d]; }
    HardwareDescriptionEntry& Entry(uint32_t d) { return HardwareDescriptionTable[d]; }
    HostDeviceInfo& Host() { return *host_; }

    std::vector<uint8_t> storage_;
    HostDeviceInfo* host_ = nullptr;
};

}  // namespace brelix::testing
