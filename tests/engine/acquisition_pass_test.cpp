// The acquisition pass with scripted board routines and the stand-in broker.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "broker/broker_binding.h"
#include "broker_fixture.h"
#include "engine/acquisition_pass.h"
#include "engine/multi_speed_ring.h"
#include "engine_fixture.h"

namespace {

using namespace brelix;
using engine_test::Appended;
using engine_test::FakeCounter;
using engine_test::TestHost;
using pivlib_test::EntryPoint;
using pivlib_test::Item;

// Scripted results per device; an empty script answers 1 (no block yet).
std::deque<uint32_t> ExecuteScript[3];
uint32_t ExecuteCalls[3] = {};
uint32_t PhaseTwoCalls = 0;
uint32_t ChannelCalls = 0;
std::vector<uint32_t> PolledChannels;

uint32_t Execute(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t d,
                 AiHardwareCollection*) {
  ++ExecuteCalls[d];
  if (ExecuteScript[d].empty()) return 1;
  const uint32_t result = ExecuteScript[d].front();
  ExecuteScript[d].pop_front();
  return result;
}
uint32_t PhaseTwo(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
                  AiHardwareCollection*) {
  ++PhaseTwoCalls;
  return 0;
}
uint32_t ExecuteChannel(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
                        uint32_t, AiHardwareCollection* c) {
  ++ChannelCalls;
  c->expansion_values[4][0] = 1.5;
  return 0;
}
uint32_t Poll(BoardDescription*, DeviceSettings*, uint32_t channel, double* value, ErrorReport*,
              HostDeviceInfo*, uint32_t, AiHardwareCollection*) {
  PolledChannels.push_back(channel);
  *value = channel + 0.25;
  return 99;  // not examined
}

class AcquisitionPass : public engine_test::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    ui_ = new broker_test::RecordingUi;
    broker_test::UsePrivateDriverFolder("engine_pass");
    BindMultiSpeedLibrary();
  }
  static void TearDownTestSuite() {
    ReleaseMultiSpeedLibrary();
    delete ui_;
  }
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(PivlibAvailable.load(), 1u);
    broker_test::ResetBroker();
    for (auto& script : ExecuteScript) script.clear();
    std::fill(std::begin(ExecuteCalls), std::end(ExecuteCalls), 0u);
    PhaseTwoCalls = ChannelCalls = 0;
    PolledChannels.clear();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    EXPECT_TRUE(ui_->calls.empty()) << "the engine opened a dialog";
  }
  // Device d delivers hardware blocks of one channel, codes = sample index.
  void HardwareDevice(uint32_t d) {
    AddDevice(d, 0x1);
    SetRange(d, 0, 0.0, 4096.0);
    InstalledBoards[d].Routines.Execute_AnalogInput = Execute;
    InstalledBoards[d].Routines.Execute_AnalogInput_Phase_II = PhaseTwo;
    DeviceSettingsArray[d].DeviceBlockSize = 2;
    DeviceSettingsArray[d].RawBlock = raw_[d];
    DeviceSettingsArray[d].RawSampleCount = 2;
    EngineBlockSize = 2;
  }
  // Device 0 with one multi-speed channel, block length 2, ring depth `depth`.
  void MultiSpeedDevice(uint32_t depth) {
    DeviceSettingsArray[0].NumInstalledBoards = 1;
    DeviceSettingsArray[0].MultiSpeedAIChannels = 1;
    DeviceSettingsArray[0].DeviceBlockSize = 2;
    DeviceSettingsArray[0].RawBlock = raw_[0];
    DeviceSettingsArray[0].RawSampleCount = 2;
    InstalledBoards[0].AdcCodes = 4096;
    SetRange(0, 0, 0.0, 4096.0);
    InstalledBoards[0].Routines.Execute_AnalogInput = Execute;
    AiHardwareCollection& c = AnalogInputCollection;
    c.channel_used[0][0][0] = 1;
    c.block_size[0] = 2;
    c.ring_length[0] = depth;
    for (uint32_t b = 0; b < depth + 2; ++b) {
      c.block_ring[0][b] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ring_[b]));
    }
  }
  void SetReaderPosition(uint32_t position) {
    uint32_t positions[kCollectionBoards] = {position};
    ASSERT_TRUE(broker_test::WriteBroker(Item::ReadPositionsAI, positions));
  }
  uint16_t raw_[3][2] = {{10, 11}, {20, 21}, {30, 31}};
  double ring_[8][2] = {};
  static inline broker_test::RecordingUi* ui_ = nullptr;
};

TEST_F(AcquisitionPass, HardwareBlockIsAppendedOnlyWhenFetched) {
  HardwareDevice(0);
  ExecuteScript[0] = {1, 0};
  EXPECT_TRUE(RunAcquisitionPass());
  EXPECT_TRUE(Appended.empty());
  EXPECT_EQ(PhaseTwoCalls, 0u);
  EXPECT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(PhaseTwoCalls, 1u);
  EXPECT_EQ(Appended, (std::vector<float>{10.0f, 11.0f}));
  EXPECT_EQ(EngineStatusWord.load(), kStatusMeasuring);
}

TEST_F(AcquisitionPass, BoardFailureFlagsTheStatusAndCountsStrictly) {
  HardwareDevice(0);
  DeviceSettingsArray[0].ThreadSettings.AD.BufferOverruns = 1;
  ExecuteScript[0] = {21, 21};
  EXPECT_FALSE(RunAcquisitionPass());
  EXPECT_EQ(EngineStatusWord.load(), kStatusInputOverrun);
  EXPECT_EQ(AIOverrunCount[0], 1u);
  EXPECT_EQ(AnalogInputCollection.overrun_flag[0], 0u);
  EXPECT_EQ(broker_test::BrokerCalls(EntryPoint::TransmissionAI), 1u);
  EXPECT_FALSE(RunAcquisitionPass());
  EXPECT_EQ(AIOverrunCount[0], 2u);
  EXPECT_EQ(AnalogInputCollection.overrun_flag[0], 1u);
  EXPECT_TRUE(Appended.empty());
}

TEST_F(AcquisitionPass, FailureOfALaterDeviceLeavesThePassUnappended) {
  HardwareDevice(0);
  HardwareDevice(1);
  InstalledBoards[1].AcquisitionKind = 0;
  ExecuteScript[0] = {0};
  ExecuteScript[1] = {21};
  EXPECT_FALSE(RunAcquisitionPass());
  EXPECT_TRUE(Appended.empty());
  EXPECT_EQ(AIOverrunCount[1], 1u);
}

TEST_F(AcquisitionPass, SlaveDevicesAndPollingDevicesAreNotAskedForBlocks) {
  HardwareDevice(0);
  HardwareDevice(1);
  InstalledBoards[1].AcquisitionKind = 1;  // read value by value
  InstalledBoards[0].ModeList[0] = kModePolling;
  EXPECT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(ExecuteCalls[0], 0u);
  EXPECT_EQ(ExecuteCalls[1], 0u);
}

TEST_F(AcquisitionPass, MultiSpeedRingVisitsEveryIndexAndCountsOverruns) {
  MultiSpeedDevice(2);  // indexes 0..3
  DeviceSettingsArray[0].ThreadSettings.AD.BufferOverruns = 0;
  SetReaderPosition(3);  // the reader sits on block 2
  std::vector<uint32_t> indexes;
  for (int pass = 0; pass < 5; ++pass) {
    ExecuteScript[0] = {0};
    raw_[0][0] = static_cast<uint16_t>(100 + pass);
    ASSERT_TRUE(RunAcquisitionPass());
    indexes.push_back(AnalogInputCollection.write_position[0]);
  }
  EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(ring_[0][0], 104.0);  // the fifth block went into slot 0 again
  EXPECT_EQ(ring_[3][0], 103.0);
  EXPECT_EQ(ring_[1][1], 11.0);
  EXPECT_EQ(AIOverrunCount[0], 1u);
  EXPECT_EQ(AnalogInputCollection.overrun_flag[0], 1u);
  EXPECT_EQ(broker_test::BrokerCalls(EntryPoint::TransmissionAI), 5u);
  EXPECT_EQ(broker_test::BrokerCalls(EntryPoint::PrePostTrigger), 5u);
  EXPECT_TRUE(Appended.empty());  // no host channel
}

TEST_F(AcquisitionPass, ReaderAtPositionOneNeverCountsAndNegativeCountsSkip) {
  MultiSpeedDevice(0);  // indexes 0, 1
  SetReaderPosition(1);
  for (int pass = 0; pass < 4; ++pass) {
    ExecuteScript[0] = {0};
    ASSERT_TRUE(RunAcquisitionPass());
  }
  EXPECT_EQ(AIOverrunCount[0], 0u);
  DeviceSettingsArray[0].RawSampleCount = -1;
  DeviceSettingsArray[0].Expansion[0].ExpansionChannelCount = 1;
  InstalledBoards[0].Routines.ExecuteChannel_AnalogInput = ExecuteChannel;
  ExecuteScript[0] = {0};
  ASSERT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(ChannelCalls, 0u);  // the rest of the device is skipped
  EXPECT_EQ(AnalogInputCollection.write_position[0], 0u);
}

TEST_F(AcquisitionPass, ExpansionEntriesAndPollingChannelsAreServed) {
  MultiSpeedDevice(0);
  InstalledBoards[0].ModeList[0] = kModePolling;
  AnalogInputCollection.channel_used[0][1][2] = 1;  // channel 18
  AnalogInputCollection.polled_values[0][5] = 9.0;
  DeviceSettingsArray[0].Expansion[3].ExpansionChannelCount = 2;
  DeviceSettingsArray[0].Expansion[3].ExpansionCollectionEntry = 4;
  InstalledBoards[0].Routines.ExecuteChannel_AnalogInput = ExecuteChannel;
  InstalledBoards[0].Routines.ExecutePolling_AnalogInput = Poll;
  ASSERT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(ExecuteCalls[0], 0u);  // polling: no block fetch
  EXPECT_EQ(ChannelCalls, 1u);
  EXPECT_EQ(AnalogInputCollection.expansion_data_flag[4], 1u);
  EXPECT_EQ(AnalogInputCollection.expansion_values[4][0], 1.5);
  EXPECT_EQ(PolledChannels, (std::vector<uint32_t>{0, 18}));
  EXPECT_EQ(AnalogInputCollection.polled_values[0][18], 18.25);
  EXPECT_EQ(AnalogInputCollection.polled_values[0][5], 0.0);
  EXPECT_EQ(AnalogInputCollection.new_values_flag[0], 1u);
  EXPECT_EQ(broker_test::BrokerCalls(EntryPoint::TransmissionAI), 2u);
}

TEST_F(AcquisitionPass, SimulationServesExpansionsWithNoise) {
  InternalDriverMode = kSimulationLastSetup;
  MultiSpeedDevice(0);
  InstalledBoards[0].ModeList[0] = kModePolling;
  DeviceSettingsArray[0].Expansion[0].ExpansionChannelCount = 40;  // capped at 32 values
  DeviceSettingsArray[0].Expansion[0].ExpansionCollectionEntry = 9;
  InstalledBoards[0].Routines.ExecuteChannel_AnalogInput = ExecuteChannel;
  ASSERT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(ChannelCalls, 0u);
  for (uint32_t i = 0; i < kExpansionValues; ++i) {
    const double v = AnalogInputCollection.expansion_values[9][i];
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 2.0);
  }
  EXPECT_GE(AnalogInputCollection.polled_values[0][0], 0.0);
  EXPECT_LT(AnalogInputCollection.polled_values[0][0], 2.0);
}

TEST_F(AcquisitionPass, SimulatedPassAppendsWhenEveryDeviceHasABlock) {
  InternalDriverMode = kSimulationLastSetup;
  AddDevice(0, 0x1);
  AddDevice(1, 0x1);
  SetRange(0, 0, -10.0, 10.0);
  SetRange(1, 0, -10.0, 10.0);
  HardwareDescriptionTable[0].AiGroup.GainCodes[0] = 1;
  HardwareDescriptionTable[1].AiGroup.GainCodes[0] = 10;
  EngineBlockSize = 2;
  TestHost().SamplingRate = 200.0;  // period 2 x 1000 / (200 / 2) = 20 ms
  float block0[2] = {}, block1[2] = {};
  DeviceSettingsArray[0].SimulatedBlock = block0;
  DeviceSettingsArray[1].SimulatedBlock = block1;
  ASSERT_TRUE(RunAcquisitionPass());
  const float p1 = 0.01f;
  const float first = static_cast<float>(engine_test::SineValue(p1, 5.0));
  const float second = static_cast<float>(engine_test::SineValue(p1, 0.5));
  EXPECT_EQ(Appended, (std::vector<float>{0.0f, 0.0f, first, second}));
  FakeCounter += 10;
  ASSERT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(Appended.size(), 4u);
  FakeCounter += 10;
  ASSERT_TRUE(RunAcquisitionPass());
  EXPECT_EQ(Appended.size(), 8u);
  DeviceSettingsArray[1].SimulatedBlock = nullptr;
  FakeCounter += 20;
  EXPECT_FALSE(RunAcquisitionPass());
  EXPECT_EQ(Appended.size(), 8u);
}

TEST_F(AcquisitionPass, TimerEntryChecksTheIdAndTheStopRequest) {
  HardwareDevice(0);
  MeasurementTimer = 7;
  AnalogInputTimerStep(8, 0, 0, 0, 0);
  EXPECT_EQ(ExecuteCalls[0], 0u);
  StopRequest = 1;
  AnalogInputTimerStep(7, 0, 0, 0, 0);
  EXPECT_EQ(ExecuteCalls[0], 0u);
  StopRequest = 0;
  AnalogInputTimerStep(7, 0, 0, 0, 0);
  EXPECT_EQ(ExecuteCalls[0], 1u);
  MeasurementTimer = 0;
}

TEST(ThreadPriority, SettingsMapToWindowsPriorities) {
  const int expected[] = {-15, -2, -1, 0, 1, 2, 15, 0, 0};
  for (uint32_t s = 0; s < 9; ++s) EXPECT_EQ(ThreadPriorityOfSetting(s), expected[s]) << s;
}

}  // namespace
