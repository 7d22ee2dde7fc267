// The generators of the simulation modes: clocks, due decisions, sine blocks, noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "broker/broker_calls.h"
#include "engine_fixture.h"

namespace {

using namespace brelix;
using engine_test::EngineFixture;
using engine_test::FakeCounter;
using engine_test::FakeTimeOfDay;
using engine_test::TestHost;

TEST(Noise, OneGeneratorStepGivesTheMantissaOfTheNewState) {
  struct Case {
    uint32_t state, next;
    double value;
  };
  const Case cases[] = {
      {0x00000000u, 0x3C6EF35Fu, 7271263.0 / 8388608.0},
      {0x00000001u, 0x3C88596Cu, 547180.0 / 8388608.0},
      {0x12345678u, 0x75432777u, 4401015.0 / 8388608.0},
      {0xFFFFFFFFu, 0x3C558D52u, 5606738.0 / 8388608.0},
      {0x8975B720u, 0x007FFFFFu, 8388607.0 / 8388608.0},  // largest value, still below 1
      {0x03560FE5u, 0x3F800000u, 0.0},
  };
  for (const Case& c : cases) {
    uint32_t state = c.state;
    EXPECT_EQ(NextNoise(&state), c.value) << std::hex << c.state;
    EXPECT_EQ(state, c.next) << std::hex << c.state;
  }
}

TEST(Noise, SeededNoiseStartsFromTheNextRandValue) {
  std::srand(77);
  uint32_t first = static_cast<uint32_t>(std::rand());
  uint32_t second = static_cast<uint32_t>(std::rand());
  std::srand(77);
  EXPECT_EQ(SeededNoise(), NextNoise(&first));
  EXPECT_EQ(SeededNoise(), NextNoise(&second));
  for (int i = 0; i < 2000; ++i) {
    const double v = SeededNoise();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
}

using SimulatedClock = EngineFixture;

TEST_F(SimulatedClock, FirstReadSetsTheOffsetAndTheClockKeepsCountingOverAWrap) {
  EXPECT_EQ(SimulatedClockAI(0, 1), 5.0e6);
  FakeCounter = 1010;
  FakeTimeOfDay = 9.9e9;  // not read again while the counter stays above the reference
  EXPECT_EQ(SimulatedClockAI(0, 0), 5.0e6 + 10);

  FakeCounter = 0xFFFFFFF0u;
  FakeTimeOfDay = 7.0e6;
  ResetSimulatedSignals();
  EXPECT_EQ(SimulatedClockAI(0, 1), 7.0e6);
  FakeCounter = 0x10;  // wrapped
  FakeTimeOfDay = 7.0e6 + 32;
  EXPECT_EQ(SimulatedClockAI(0, 1), 7.0e6 + 32);
  FakeCounter = 0x20;
  EXPECT_EQ(SimulatedClockAI(0, 1), 7.0e6 + 48);
}

TEST_F(SimulatedClock, RestartSetsTheReferenceOfEveryDevice) {
  SimulatedClockAI(3, 1);
  for (uint32_t d = 0; d < kSupportedDevices; ++d) EXPECT_EQ(SimulatedClockAIState.Reference[d], 1000u);
  EXPECT_EQ(SimulatedClockDIState.Reference[0], 0xFFFFFFFFu);
}

TEST_F(SimulatedClock, HostBlocksAreDueEveryBlockPeriod) {
  AddDevice(0, 0x3);  // two scan rows
  EngineBlockSize = 10;
  TestHost().SamplingRate = 1000.0;  // period 10 x 1000 / (1000 / 2) = 20 ms
  bool host_due = false;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 0u);  // first pass: last block time 0
  EXPECT_EQ(SimulatedClockAIState.HostBlockDue[0], 1u);
  FakeCounter += 19;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 1u);
  EXPECT_EQ(SimulatedClockAIState.HostBlockDue[0], 0u);
  FakeCounter += 1;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 0u);
}

TEST_F(SimulatedClock, LaterHostDevicesFollowDeviceZerosDecisionInThePass) {
  AddDevice(0, 0x1);
  AddDevice(1, 0x1);
  EngineBlockSize = 1;
  TestHost().SamplingRate = 100.0;  // 20 ms
  bool host_due = false;
  ASSERT_EQ(SimulatedAIBlockDue(0, host_due), 0u);
  ASSERT_EQ(SimulatedAIBlockDue(1, host_due), 0u);
  FakeCounter += 20;
  ASSERT_EQ(SimulatedAIBlockDue(0, host_due), 0u);
  FakeCounter += 1;  // a tick between the two reads of one pass
  EXPECT_EQ(SimulatedAIBlockDue(1, host_due), 0u);
  FakeCounter += 18;  // 19 ms after device 0's last block
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 1u);
  EXPECT_EQ(SimulatedAIBlockDue(1, host_due), 1u);
}

TEST_F(SimulatedClock, MultiSpeedDevicesUseTheCollectionsPeriod) {
  DeviceSettingsArray[0].NumInstalledBoards = 1;
  DeviceSettingsArray[0].MultiSpeedAIChannels = 1;
  AnalogInputCollection.block_size[0] = 5;
  AnalogInputCollection.sample_distance_ms[0] = 2.0;  // 10 ms
  bool host_due = false;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 0u);
  EXPECT_EQ(SimulatedClockAIState.MultiSpeedBlockDue[0], 1u);
  FakeCounter += 9;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 1u);
  FakeCounter += 1;
  EXPECT_EQ(SimulatedAIBlockDue(0, host_due), 0u);
}

using SineBlocks = EngineFixture;

// The phase sequence of one channel, stepped in f32 as the generator holds it.
std::vector<float> Phases(float step, uint32_t count) {
  std::vector<float> phases;
  float phase = 0.0f;
  for (uint32_t k = 0; k < count; ++k) {
    phases.push_back(phase);
    phase = phase + step;
  }
  return phases;
}

TEST_F(SineBlocks, HostBlockIsChannelMajorWithGainScaledAmplitudes) {
  AddDevice(0, 0x7);
  EngineBlockSize = 4;
  SetRange(0, 0, -10.0, 10.0);
  HardwareDescriptionTable[0].AiGroup.GainCodes[0] = 1;
  HardwareDescriptionTable[0].AiGroup.GainCodes[1] = 10;
  HardwareDescriptionTable[0].AiGroup.GainCodes[2] = 0;  // counts as 1
  TestHost().ChannelGains[0].RangeIndex = 0;
  TestHost().ChannelGains[1].RangeIndex = 1;
  TestHost().ChannelGains[2].RangeIndex = 2;
  float block[12] = {};
  DeviceSettingsArray[0].SimulatedBlock = block;

  ASSERT_TRUE(GenerateHostSineBlock(0, 3));
  const double amplitude[3] = {5.0, 0.5, 5.0};
  const float step[3] = {0.01f, static_cast<float>(1 / 200.0 + 0.01), 0.02f};
  for (uint32_t i = 0; i < 3; ++i) {
    const std::vector<float> phase = Phases(step[i], 5);
    for (uint32_t j = 0; j < 4; ++j) {
      const float expected = static_cast<float>(engine_test::SineValue(phase[j], amplitude[i]));
      EXPECT_EQ(block[i * 4 + j], expected) << i << "," << j;
    }
    EXPECT_EQ(SimulatedPhaseAI[0][i], phase[4]) << i;  // continues with the next block
  }
  EXPECT_FLOAT_EQ(step[1], 0.015f);
}

TEST_F(SineBlocks, PhaseWrapsByTwoPiInSinglePrecision) {
  AddDevice(0, 0x1);
  EngineBlockSize = 1;
  SetRange(0, 0, -10.0, 10.0);
  float block[1] = {};
  DeviceSettingsArray[0].SimulatedBlock = block;
  SimulatedPhaseAI[0][0] = 6.28f;
  ASSERT_TRUE(GenerateHostSineBlock(0, 1));
  EXPECT_EQ(SimulatedPhaseAI[0][0], (6.28f + 0.01f) - 6.2831855f);
}

TEST_F(SineBlocks, SecondDeviceReadsGainsAtItsPaddedHostChannels) {
  AddDevice(0, 0x1);
  AddDevice(1, 0x1);
  InstalledBoards[0].InputChannels[0] = 20;  // device 1 starts at host channel 32
  EngineBlockSize = 1;
  InstalledBoards[1].InputRanges[0][0].High = 10.0;
  HardwareDescriptionTable[1].AiGroup.GainCodes[0] = 1;
  HardwareDescriptionTable[1].AiGroup.GainCodes[1] = 10;
  TestHost().ChannelGains[32].RangeIndex = 1;
  SimulatedPhaseAI[1][0] = 1.0f;
  float block[1] = {};
  DeviceSettingsArray[1].SimulatedBlock = block;
  ASSERT_TRUE(GenerateHostSineBlock(1, 1));
  EXPECT_EQ(block[0], static_cast<float>(engine_test::SineValue(1.0f, 0.5)));
}

TEST_F(SineBlocks, UncheckedGainRowsAndMissingBuffers) {
  AddDevice(0, 0x1);
  EngineBlockSize = 1;
  SetRange(0, 0, -10.0, 10.0);
  HardwareDescriptionTable[0].AiGroup.GainCodes[0] = 2;
  TestHost().ChannelGains[0].RangeIndex = 999;  // beyond the 16 gain codes: row 0
  SimulatedPhaseAI[0][0] = 1.0f;
  EXPECT_FALSE(GenerateHostSineBlock(0, 1));
  float block[1] = {};
  DeviceSettingsArray[0].SimulatedBlock = block;
  SimulatedBlockCount = 0;
  ASSERT_TRUE(GenerateHostSineBlock(0, 1));
  EXPECT_EQ(SimulatedBlockCount, 1u);
  EXPECT_EQ(block[0], static_cast<float>(engine_test::SineValue(1.0f, 2.5)));
}

TEST_F(SineBlocks, MultiSpeedSineClampsToAUnipolarRowAndMovesTheRing) {
  DeviceSettingsArray[0].NumInstalledBoards = 1;
  DeviceSettingsArray[0].MultiSpeedAIChannels = 1;
  SetRange(0, 0, -10.0, 10.0);
  SetRange(0, 1, 0.0, 10.0, 1.0);
  AiHardwareCollection& c = AnalogInputCollection;
  c.channel_used[0][0][0] = 1;
  c.range_index[0][0][0] = 1;
  c.block_size[0] = 2;
  c.ring_length[0] = 0;  // indexes 0 and 1
  double blocks[2][2] = {};
  c.block_ring[0][0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blocks[0]));
  c.block_ring[0][1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blocks[1]));
  SimulatedPhaseAI[0][0] = 1.0f;
  GenerateMultiSpeedSine(0);
  EXPECT_EQ(blocks[0][0], engine_test::SineValue(1.0f, 5.0));
  EXPECT_EQ(blocks[0][1], engine_test::SineValue(1.0f + 0.01f, 5.0));
  EXPECT_EQ(c.write_position[0], 1u);  // current block index
  SimulatedPhaseAI[0][0] = 4.0f;         // the negative half
  GenerateMultiSpeedSine(0);
  EXPECT_EQ(blocks[1][0], 0.0);
  EXPECT_EQ(blocks[1][1], 0.0);
  EXPECT_EQ(c.write_position[0], 0u);
  EXPECT_EQ(c.fill_index[0], 0u);
}

TEST_F(SineBlocks, DigitalInputSineUsesEntryZero) {
  EXPECT_EQ(NextSimulatedDIValue(2), 0.0);
  EXPECT_EQ(NextSimulatedDIValue(2), engine_test::SineValue(0.01f, 2.0));
  EXPECT_EQ(SimulatedPhaseDI[2][0], 0.01f + 0.01f);
  EXPECT_EQ(SimulatedPhaseDI[2][1], 0.0f);
}

}  // namespace
