#pragma once
// A small configuration for the engine tests: up to three devices with analog input, a host record
// whose masks select their channels, a scan table, and a sink that records the appended values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "broker/broker_calls.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "engine/block_conversion.h"
#include "engine/engine_needs.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace engine_test {

inline std::vector<float> Appended;
inline void RecordValue(float value) { Appended.push_back(value); }

inline brelix::HostDeviceInfo& TestHost() {
  static brelix::HostDeviceInfo host;
  return host;
}

// sin(phase) x amplitude as f64 arithmetic gives it, with no FPU excess precision.
inline double SineValue(float phase, double amplitude) {
  volatile double sine = std::sin(static_cast<double>(phase));
  volatile double value = sine * amplitude;
  return value;
}

// The next phase of a channel, stepped and wrapped in f32.
inline float NextPhase(float phase, float step) {
  volatile float held = phase + step;
  while (held >= 6.283185307179586) held = held - 6.2831855f;
  return held;
}

inline uint32_t FakeCounter = 0;
inline double FakeTimeOfDay = 0.0;
inline uint32_t ReadFakeCounter() { return FakeCounter; }
inline double ReadFakeTimeOfDay() { return FakeTimeOfDay; }

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace brelix;
    for (uint32_t d = 0; d < 3; ++d) {
      std::memset(&InstalledBoards[d], 0, sizeof InstalledBoards[d]);
      std::memset(&DeviceSettingsArray[d], 0, sizeof DeviceSettingsArray[d]);
      std::memset(&HardwareDescriptionTable[d], 0, sizeof HardwareDescriptionTable[d]);
      std::memset(&ChannelDeviceMap.AnalogInput[d], 0, sizeof ChannelDeviceMap.AnalogInput[d]);
    }
    std::memset(&TestHost(), 0, sizeof TestHost());
    std::memset(&AnalogInputCollection, 0, sizeof AnalogInputCollection);
    std::memset(AIOverrunCount, 0, sizeof AIOverrunCount);
    HostRecord = &TestHost();
    ScanRowCount = 0;
    AIDeviceCount = 0;
    DrivingDevice = 0;
    EngineBlockSize = 0;
    EngineStatusWord = kStatusMeasuring;
    StopRequest = 0;
    SlaveReadRequest = 1;
    MasterValueCounter = 0;
    AppendedValueCounter = 0;
    InternalDriverMode = kHardwareLastSetup;
    Appended.clear();
    SetInputValueSink(RecordValue);
    FakeCounter = 1000;
    FakeTimeOfDay = 5.0e6;
    SetSimulationTimeSources(ReadFakeCounter, ReadFakeTimeOfDay);
    ResetSimulatedSignals();
  }
  void TearDown() override {
    brelix::SetInputValueSink(nullptr);
    brelix::SetSimulationTimeSources(nullptr, nullptr);
    brelix::HostRecord = nullptr;
  }

  // Device d takes mask word d; its used channels are the set bits of `mask`, each gets a scan row.
  void AddDevice(uint32_t d, uint16_t mask, uint32_t adc_codes = 4096) {
    using namespace brelix;
    DeviceSettingsArray[0].NumInstalledBoards = d + 1;
    ChannelDeviceMap.AnalogInput[d].FirstMaskWord = d;
    ChannelDeviceMap.AnalogInput[d].LastMaskWord = d;
    ChannelDeviceMap.AnalogInput[d].ChannelCount = 16;
    TestHost().AiUsedMasks[d] = mask;
    InstalledBoards[d].AdcCodes = adc_codes;
    InstalledBoards[d].InputChannels[0] = 16;
    uint32_t ordinal = 0;
    for (int32_t c = 0; c < 16; ++c) {
      if ((mask >> c & 1) == 0) continue;
      ScanTable[ScanRowCount++] = ScanRow{d, c, ordinal++};
    }
    DeviceSettingsArray[d].AIChannelsUsed = ordinal;
    ++AIDeviceCount;
  }

  void SetRange(uint32_t d, uint32_t row, double low, double high, double gain = 1.0) {
    brelix::RangeTableEntry& e = brelix::InstalledBoards[d].InputRanges[0][row];
    e.Low = low;
    e.High = high;
    e.Gain = gain;
  }
};

}  // namespace engine_test
