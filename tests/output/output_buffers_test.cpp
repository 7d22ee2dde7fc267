// Output buffers as the host fills them and as the output step drains them.
#include <cstdint>
#include <vector>

#include "broker/broker_binding.h"
#include "broker/meas_status.h"
#include "core/exports.h"
#include "core/pending.h"
#include "engine/engine_launcher.h"
#include "engine/engine_state.h"
#include "output/output_buffers.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using namespace brelix;

class OutputBufferTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    EngineStatusWord = 0;
  }
  void TearDown() override {
    if (MeasurementRunning.load() != 0) DRV_StopMeas();
    if (MeasurementRunning.load() != 0) HaltAnalogInputEngine(4000);
    ReleaseMultiSpeedLibrary();
    MeasurementRunning = 0;
    DRV_SetAnalogOutputBufferMode(0, 0, 0);
    DRV_SetDigitalOutputBufferMode(0, 0, 0);
    OutputTest::TearDown();
  }
  // The host's part: write one block at the buffer address and hand it over.
  void WriteAnalogBlock(const std::vector<uint16_t>& values) {
    ASSERT_EQ(DRV_GetAnalogOutputStatus(), 1u);
    auto* at = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(DRV_GetAnalogOutputBuf()));
    ASSERT_NE(at, nullptr);
    for (size_t i = 0; i < values.size(); ++i) at[i] = values[i];
    EXPECT_EQ(DRV_AdvanceAnalogOutputBuf(), 1u);
  }
  // The host's side of a running output: `blocks` blocks of two frames for two channels, each
  // written as soon as the status lets it, then a wait until the engine took every frame. Returns
  // the writes the board must see.
  std::vector<SlotCall> FillWhileRunning(int blocks, uint32_t device, uint32_t first,
                                         uint32_t second) {
    std::vector<SlotCall> expected;
    uint16_t next = 1;
    const DWORD start = GetTickCount();
    for (int block = 0; block < blocks && GetTickCount() - start < 20000; ++block) {
      while (DRV_GetAnalogOutputStatus() != 1 && GetTickCount() - start < 20000) Sleep(1);
      std::vector<uint16_t> values;
      for (int frame = 0; frame < 2; ++frame, ++next) {
        values.push_back(next);
        values.push_back(uint16_t(next + 500));
        expected.push_back({RoutineSlot::Execute_AnalogOutput, device, first, 0, next});
        expected.push_back({RoutineSlot::Execute_AnalogOutput, device, second, 0, uint16_t(next + 500)});
      }
      WriteAnalogBlock(values);
    }
    while (AnalogOutputBuffer.pending.load() != 0 && GetTickCount() - start < 20000) Sleep(1);
    return expected;
  }
  std::vector<SlotCall> AnalogWrites() const {
    std::vector<SlotCall> writes;
    for (const SlotCall& c : Calls())
      if (c.slot == RoutineSlot::Execute_AnalogOutput) writes.push_back(c);
    return writes;
  }
  // Devices 0 (2 D/A channels) and 1 (24): host channels 3 and 5 are channels 1 and 3 of device 1.
  void TwoAnalogDevices() {
    AddDevice(2, 0, 0, 0, 0);
    AddDevice(24, 0, 0, 0, 0);
    Configure();
  }
};

TEST_F(OutputBufferTest, SizeIsRoundedToWholeHostBlocks) {
  struct Case { uint32_t block, requested, size; };
  for (const Case& c : {Case{100, 250, 300}, Case{100, 149, 100}, Case{100, 49, 0},
                        Case{100, 150, 200}, Case{1, 7, 7}, Case{0, 7, 7}}) {
    Host().AoBlockSize = c.block;
    DRV_SetAnalogOutputBufferMode(0, 0, 0);
    EXPECT_EQ(DRV_SetAnalogOutputBufferMode(0, c.requested, 0), 1u);
    EXPECT_EQ(AnalogOutputBuffer.size.load(), c.size) << c.block << " " << c.requested;
    EXPECT_EQ(AnalogOutputBuffer.storage.load() != nullptr, c.size != 0);
  }
}

TEST_F(OutputBufferTest, SameSizeKeepsStorageAndAnotherSizeStartsOver) {
  Host().AoBlockSize = 100;
  DRV_SetAnalogOutputBufferMode(0, 300, 0);
  const uint32_t start = DRV_GetAnalogOutputBuf();
  ASSERT_NE(start, 0u);
  DRV_AdvanceAnalogOutputBuf();
  EXPECT_EQ(DRV_GetAnalogOutputBuf(), start + 200);
  DRV_SetAnalogOutputBufferMode(0, 300, 0);
  EXPECT_EQ(DRV_GetAnalogOutputBuf(), start + 200) << "same storage, same write index";
  EXPECT_EQ(AnalogOutputBuffer.pending.load(), 0u);

  AnalogOutputBuffer.readIndex = 150;
  DRV_SetAnalogOutputBufferMode(0, 100, 0);
  const auto* storage = AnalogOutputBuffer.storage.load();
  EXPECT_EQ(DRV_GetAnalogOutputBuf(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage)))
      << "a smaller buffer is written from its start";
  EXPECT_EQ(AnalogOutputBuffer.readIndex.load(), 0u);
  EXPECT_EQ(storage[0] | storage[99], 0) << "zero-filled";
}

TEST_F(OutputBufferTest, StatusSaysWhetherOneMoreBlockFits) {
  Host().AoBlockSize = 100;
  EXPECT_EQ(DRV_GetAnalogOutputStatus(), 0u) << "no storage";
  DRV_SetAnalogOutputBufferMode(0, 300, 0);
  EngineStatusWord = kStatusMeasuring;
  for (int block = 0; block < 3; ++block) {
    EXPECT_EQ(DRV_GetAnalogOutputStatus(), 1u) << block;
    DRV_AdvanceAnalogOutputBuf();
  }
  EXPECT_EQ(EngineStatusWord.load(), kStatusMeasuring);
  EXPECT_EQ(DRV_GetAnalogOutputStatus(), 0u) << "full";
  EXPECT_EQ(EngineStatusWord.load(), kStatusOutputBufferFull);

  Host().AoBlockSize = 0;
  EXPECT_EQ(DRV_GetAnalogOutputStatus(), 0u) << "no host block";
}

TEST_F(OutputBufferTest, WriteIndexReturnsToTheStartAfterTheLastWholeBlock) {
  Host().AoBlockSize = 100;
  DRV_SetAnalogOutputBufferMode(0, 300, 0);
  const uint32_t start = DRV_GetAnalogOutputBuf();
  for (uint32_t expected : {start + 200, start + 400, start}) {
    DRV_AdvanceAnalogOutputBuf();
    EXPECT_EQ(DRV_GetAnalogOutputBuf(), expected);
  }
}

TEST_F(OutputBufferTest, WithoutStorageNothingIsHandedOutOrOutput) {
  TwoAnalogDevices();
  Host().AoBlockSize = 2;
  Host().AoUsedMask = 1u << 3;
  DRV_SetAnalogOutputBufferMode(0, 0, 0);
  EXPECT_EQ(DRV_GetAnalogOutputBuf(), 0u);
  EXPECT_EQ(DRV_AdvanceAnalogOutputBuf(), 1u);
  EXPECT_EQ(AnalogOutputBuffer.pending.load(), 0u);
  AnalogOutputStep();
  EXPECT_TRUE(Calls().empty());
}

// The host fills blocks of 3 frames (channels 3 and 5) into a ring of two blocks and the step
// runs as the pass would: every frame reaches the board, in order, the last one included.
TEST_F(OutputBufferTest, EveryAdvancedFrameIsWrittenInOrder) {
  TwoAnalogDevices();
  Host().AoBlockSize = 6;
  Host().AoUsedMask = 1u << 3;
  Host().SecondAoUsedMask = 1u << 5;
  DRV_SetAnalogOutputBufferMode(0, 12, 0);
  std::vector<SlotCall> expected;
  uint16_t next = 1;
  for (int block = 0; block < 5; ++block) {
    std::vector<uint16_t> values;
    for (int frame = 0; frame < 3; ++frame) {
      expected.push_back({RoutineSlot::Execute_AnalogOutput, 1, 1, 0, next});
      expected.push_back({RoutineSlot::Execute_AnalogOutput, 1, 3, 0, uint16_t(next + 1000)});
      values.push_back(next);
      values.push_back(uint16_t(next + 1000));
      ++next;
    }
    WriteAnalogBlock(values);
    for (int pass = 0; pass < 4; ++pass) AnalogOutputStep();  // one pass more than frames
  }
  EXPECT_EQ(AnalogWrites(), expected);
  EXPECT_EQ(AnalogOutputBuffer.pending.load(), 0u);
}

// The same with the acquisition passes on the engine's thread while the host fills the buffer on
// its own, as in a measurement: nothing is lost or reordered between the two threads.
TEST_F(OutputBufferTest, EngineThreadOutputsEveryFrameTheHostAdvances) {
  TwoAnalogDevices();
  Host().AoBlockSize = 4;
  Host().AoUsedMask = (1u << 3) | (1u << 5);
  DRV_SetAnalogOutputBufferMode(0, 8, 0);
  Settings(0).ThreadSettings.AD.MMIThread = 1;
  Settings(0).ThreadSettings.AD.ThreadSleep = 1;
  MeasurementRunning = 1;
  ASSERT_EQ(LaunchAnalogInputEngine(), 1u);
  const std::vector<SlotCall> expected = FillWhileRunning(25, 1, 1, 3);
  EXPECT_EQ(HaltAnalogInputEngine(4000), 1u);
  EXPECT_EQ(AnalogWrites(), expected);
}

// The whole road: a measurement with one analog input paces the passes, and every frame the host
// advances during it reaches the board before the stop returns.
TEST_F(OutputBufferTest, AMeasurementOutputsTheFramesTheHostAdvances) {
  AddDevice(4, 0, 0, 0, 0);
  BoardDescription& b = Board(0);
  b.HasAnalogInput = 1;
  b.InputChannels[0] = 16;
  b.AdcCodes = 4096;
  b.AcquisitionModes = kModeIrqStandard;
  b.ModeList[0] = kModeIrqStandard;
  b.RateMin = b.SecondRateMin = 1.0;
  b.RateMax = b.SecondRateMax = 100000.0;
  b.InputRanges[0][0] = {-10.0, 10.0, 0.0, "V", 1, 1.0};
  Configure();
  ASSERT_EQ(DRV_SetInputBufferSize(4000), 1u);
  Host().SamplingRate = 1000.0;
  Host().HostBlockSize = 100;
  Host().BlockSizeParameters[0] = 1;
  Host().BlockSizeParameters[1] = 100;
  Host().AiUsedMasks[0] = 1;
  Host().AoUsedMask = (1u << 1) | (1u << 2);
  Host().AoBlockSize = 4;
  Settings(0).ThreadSettings.AD.MMIThread = 1;
  Settings(0).ThreadSettings.AD.ThreadSleep = 1;
  DRV_SetAnalogOutputBufferMode(0, 8, 0);

  ui_.CaptureDialogs(true);
  BindMultiSpeedLibrary();  // the stand-in broker beside the program
  ASSERT_EQ(DRV_StartMeas(), 1u);
  for (const auto& shot : ui_.Snapshots())
    for (const auto& control : shot.controls) ADD_FAILURE() << control.second;
  ASSERT_EQ(MeasurementRunning.load(), 1u);
  const std::vector<SlotCall> expected = FillWhileRunning(10, 0, 1, 2);
  EXPECT_EQ(DRV_StopMeas(), 1u);
  EXPECT_EQ(AnalogWrites(), expected);
  DRV_SetInputBufferSize(0);
  ReleaseMultiSpeedLibrary();
}

TEST_F(OutputBufferTest, AnIncompleteFrameWaits) {
  TwoAnalogDevices();
  Host().AoBlockSize = 3;
  Host().AoUsedMask = (1u << 3) | (1u << 5);
  DRV_SetAnalogOutputBufferMode(0, 6, 0);
  WriteAnalogBlock({7, 8, 9});
  AnalogOutputStep();
  EXPECT_EQ(AnalogWrites().size(), 2u);
  EXPECT_EQ(AnalogOutputBuffer.pending.load(), 1u);
  AnalogOutputStep();
  EXPECT_EQ(AnalogWrites().size(), 2u) << "one value is no frame";
  WriteAnalogBlock({10, 11, 12});
  AnalogOutputStep();
  AnalogOutputStep();
  const std::vector<SlotCall> writes = AnalogWrites();
  ASSERT_EQ(writes.size(), 6u);
  EXPECT_EQ(writes[2].value, 9u);
  EXPECT_EQ(writes[2].first, 1u);
  EXPECT_EQ(writes[5].value, 12u);
}

TEST_F(OutputBufferTest, SkipCountLetsEligiblePassesGoBy) {
  TwoAnalogDevices();
  Host().AoBlockSize = 1;
  Host().AoUsedMask = 1u << 3;
  DRV_SetAnalogOutputBufferMode(0, 4, 2);
  AnalogOutputStep();  // nothing pending: not a skipped pass
  WriteAnalogBlock({5});
  WriteAnalogBlock({6});
  AnalogOutputStep();
  AnalogOutputStep();
  EXPECT_TRUE(AnalogWrites().empty());
  AnalogOutputStep();
  ASSERT_EQ(AnalogWrites().size(), 1u);
  EXPECT_EQ(AnalogWrites()[0].value, 5u);
}

TEST_F(OutputBufferTest, AnotherModeFillsWithoutDraining) {
  TwoAnalogDevices();
  Host().AoBlockSize = 1;
  Host().AoUsedMask = 1u << 3;
  DRV_SetAnalogOutputBufferMode(1, 4, 0);
  WriteAnalogBlock({5});
  AnalogOutputStep();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(AnalogOutputBuffer.pending.load(), 1u);
}

TEST_F(OutputBufferTest, ChannelsAbove15KeepTheirNumbers) {
  TwoAnalogDevices();
  Host().AoBlockSize = 2;
  Host().SecondAoUsedMask = (1u << 2) | (1u << 20);
  DRV_SetAnalogOutputBufferMode(0, 2, 0);
  WriteAnalogBlock({40, 41});
  AnalogOutputStep();
  const std::vector<SlotCall> expected = {{RoutineSlot::Execute_AnalogOutput, 1, 0, 0, 40},
                                          {RoutineSlot::Execute_AnalogOutput, 1, 18, 0, 41}};
  EXPECT_EQ(AnalogWrites(), expected);
}

TEST_F(OutputBufferTest, DigitalTwinUsesItsOwnBlockMasksAndWriter) {
  AddDevice(4, 0, 3, 0, 0);
  Configure();
  Host().AoBlockSize = 7;
  Host().AoUsedMask = 1;
  Host().DoBlockSize = 2;
  Host().DoUsedMask = (1u << 0) | (1u << 2);
  DRV_SetDigitalOutputBufferMode(0, 4, 0);
  auto* at = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(DRV_GetDigitalOutputBuf()));
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(DigitalOutputBuffer.size.load(), 4u);
  at[0] = 0xA5;
  at[1] = 0x5A;
  ASSERT_EQ(DRV_GetDigitalOutputStatus(), 1u);
  DRV_AdvanceDigitalOutputBuf();
  AnalogOutputStep();
  DigitalOutputStep();
  const std::vector<SlotCall> expected = {{RoutineSlot::Execute_DigitalOutput, 0, 0, 0, 0xA5},
                                          {RoutineSlot::Execute_DigitalOutput, 0, 2, 2, 0x5A}};
  EXPECT_EQ(Calls(), expected);
}

TEST_F(OutputBufferTest, CounterOutputBufferAnswersAreFixed) {
  EXPECT_EQ(DRV_SetCounterOutputBufferMode(0, 100, 1), 1u);
  EXPECT_EQ(DRV_GetCounterOutputStatus(), 1u);
  EXPECT_EQ(DRV_GetCounterOutputBuf(), 0u);
  EXPECT_EQ(DRV_AdvanceCounterOutputBuf(), 1u);
}

TEST_F(OutputBufferTest, StorageThatCannotBeHadIsReportedAndLeavesNone) {
  Host().AoBlockSize = 1;
  DRV_SetAnalogOutputBufferMode(0, 0xFFFFFFF0u, 0);
  EXPECT_EQ(AnalogOutputBuffer.storage.load(), nullptr);
  EXPECT_EQ(DRV_GetAnalogOutputBuf(), 0u);
  EXPECT_EQ(DRV_GetAnalogOutputStatus(), 0u);
  EXPECT_EQ(ui_.Calls().size(), 1u) << "one error report";
}

}  // namespace
}  // namespace output_test
