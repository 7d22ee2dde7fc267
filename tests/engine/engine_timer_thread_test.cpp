// A simulated measurement on the real 10 ms timer and on the acquisition thread: the appended
// values are whole scans of the sine the generator promises. Waits for conditions, never on times.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "engine/engine_launcher.h"
#include "engine_fixture.h"

namespace {

using namespace brelix;
using engine_test::TestHost;

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlock = 10;
constexpr uint32_t kCapacity = 1 << 16;
float Collected[kCapacity];
std::atomic<uint32_t> CollectedCount{0};

void Collect(float value) {
  const uint32_t n = CollectedCount.load();
  if (n < kCapacity) {
    Collected[n] = value;
    CollectedCount.store(n + 1);
  }
}

class SimulatedMeasurement : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SetSimulationTimeSources(nullptr, nullptr);
    InternalDriverMode = kSimulationLastSetup;
    AddDevice(0, 0x000F);
    SetRange(0, 0, -10.0, 10.0);
    HardwareDescriptionTable[0].AiGroup.GainCodes[0] = 1;
    EngineBlockSize = kBlock;
    DeviceSettingsArray[0].DeviceBlockSize = kBlock;
    DeviceSettingsArray[0].SimulatedBlock = block_;
    TestHost().SamplingRate = 4000.0;  // all channels together: 1000 scans/s, a block every 10 ms
    CollectedCount = 0;
    SetInputValueSink(Collect);
    MeasurementRunning = 1;
    EngineStatusWord = kStatusMeasuring;
  }

  // Runs until `scans` scans arrived (deadline 20 s), stops, and checks every value.
  void RunAndCheck(uint32_t scans) {
    ASSERT_EQ(LaunchAnalogInputEngine(), 1u);
    const DWORD begin = GetTickCount();
    while (CollectedCount.load() < scans * kChannels && GetTickCount() - begin < 20000) Sleep(10);
    MeasurementRunning = 0;
    EXPECT_EQ(HaltAnalogInputEngine(10000), 1u);
    Sleep(50);  // a callback already queued does nothing once the stop is requested
    const uint32_t count = CollectedCount.load();
    ASSERT_GE(count, scans * kChannels);
    EXPECT_EQ(count % (kBlock * kChannels), 0u);
    float phase[kChannels] = {};
    for (uint32_t k = 0; k < count / kChannels; ++k) {
      for (uint32_t i = 0; i < kChannels; ++i) {
        const float expected = static_cast<float>(engine_test::SineValue(phase[i], 5.0));
        ASSERT_EQ(Collected[k * kChannels + i], expected) << "scan " << k << " channel " << i;
        phase[i] = engine_test::NextPhase(phase[i], static_cast<float>(i / 200.0 + 0.01));
      }
    }
  }
  float block_[kChannels * kBlock] = {};
};

TEST_F(SimulatedMeasurement, TimerFormDeliversWholeScansOfTheSine) {
  DeviceSettingsArray[0].ThreadSettings.AD.MMIThread = 0;
  RunAndCheck(300);
  EXPECT_EQ(MeasurementTimer.load(), 0u);
}

TEST_F(SimulatedMeasurement, ThreadFormDeliversTheSameAndEndsItsThread) {
  DeviceSettingsArray[0].ThreadSettings.AD.MMIThread = 1;
  DeviceSettingsArray[0].ThreadSettings.AD.ThreadSleep = 0;
  DeviceSettingsArray[0].ThreadSettings.AD.ThreadPriority = 3;
  DeviceSettingsArray[0].ThreadSettings.AD.ThreadProcessor = 1;
  RunAndCheck(300);
  EXPECT_EQ(ThreadAlive[kEngineAI].load(), 0u);
  EXPECT_EQ(DeviceSettingsArray[0].ThreadSettings.AD.ThreadSleep, 1u);
}

}  // namespace
