// The input ring as the host and the engine use it.
#include "measurement_fixture.h"

namespace meas_test {
namespace {

using namespace brelix;

class InputRingTest : public MeasurementTest {
 protected:
  void PushValue(float value) { PushInputValue(&value); }
  float ValueAt(uint32_t address, uint32_t word) {
    const uint16_t* words = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(address));
    uint32_t bits = words[word] | (uint32_t{words[word + 1]} << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

TEST_F(InputRingTest, ResizeWhileRunningIsRefusedWithPendingError10) {
  const uint32_t before = DRV_GetInputBuf();
  MeasurementRunning = 1;
  EXPECT_EQ(DRV_SetInputBufferSize(100), 0u);
  MeasurementRunning = 0;
  EXPECT_EQ(host()->PendingError, 10u);
  EXPECT_EQ(InputRing.Size.load(), 4000u);
  EXPECT_EQ(DRV_GetInputBuf(), before);
}

TEST_F(InputRingTest, SizeZeroFreesAndNothingIsReadableOrWritten) {
  const int32_t live = LiveMeasurementBlocks.load();
  EXPECT_EQ(DRV_SetInputBufferSize(0), 1u);
  EXPECT_EQ(LiveMeasurementBlocks.load(), live - 1);
  EXPECT_EQ(host()->InputRingWords, 4000u);  // left as it was
  MeasStatusRecord.FillPercentage = 55;
  EXPECT_EQ(DRV_GetInputBufStatus(), 0u);    // no storage: no block is readable
  EXPECT_EQ(MeasStatusRecord.FillPercentage, 55u);
  EXPECT_EQ(DRV_GetInputBuf(), 0u);
  PushValue(1.0f);  // must not touch the freed storage
  EXPECT_EQ(InputRing.WritePosition.load(), 0u);
}

TEST_F(InputRingTest, AllocationFailuresReportLine28AndLeaveNoRing) {
  for (uint32_t words : {1000u, 0x80000000u}) {
    ui_.events.clear();
    if (words == 1000u) FailAllocationNumber = 1;
    EXPECT_EQ(DRV_SetInputBufferSize(words), 0u) << words;
    EXPECT_EQ(host()->InputRingWords, 0u);
    EXPECT_EQ(InputRing.Size.load(), 0u);
    ASSERT_EQ(ui_.events.size(), 1u);
    EXPECT_TRUE(ui_.events[0].report);
    EXPECT_EQ(ui_.events[0].code, 6u);
    EXPECT_EQ(ui_.events[0].line, 28u);
    EXPECT_EQ(DRV_GetInputBufStatus(), 0u);
  }
}

TEST_F(InputRingTest, FourWordsWithBlockTwoOverflowAtOnceAndDropLaterValues) {
  ASSERT_EQ(DRV_SetInputBufferSize(4), 1u);
  InputRing.HostBlock = 2;
  RewindInputRing();
  EngineStatusWord = kStatusMeasuring;
  std::memset(MeasStatusRecord.StateText, 'x', sizeof MeasStatusRecord.StateText);
  MeasStatusRecord.StateTextEnd = 0;
  PushValue(1.5f);
  EXPECT_EQ(InputRing.Overflow.load(), 0u);
  PushValue(2.5f);
  EXPECT_EQ(InputRing.WritePosition.load(), 0u);
  EXPECT_EQ(InputRing.Wrapped.load(), 1u);
  EXPECT_EQ(InputRing.Overflow.load(), 1u);
  EXPECT_EQ(EngineStatusWord.load(), uint32_t{kStatusInputOverrun});
  EXPECT_EQ(std::string(MeasStatusRecord.StateText, 11), "Buffer full");
  EXPECT_EQ(MeasStatusRecord.StateTextEnd, 0);
  PushValue(9.0f);  // dropped
  const uint32_t address = DRV_GetInputBuf();
  EXPECT_EQ(ValueAt(address, 0), 1.5f);
  EXPECT_EQ(ValueAt(address, 2), 2.5f);
  // Four words available: the whole ring, 100 %.
  EXPECT_EQ(DRV_GetInputBufStatus(), 1u);
  EXPECT_EQ(MeasStatusRecord.FillPercentage, 100u);
}

TEST_F(InputRingTest, ValuesAreStoredLowHalfFirst) {
  RewindInputRing();
  const uint32_t bits = 0x12345678u;
  PushInputValue(&bits);
  const uint16_t* words = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(DRV_GetInputBuf()));
  EXPECT_EQ(words[0], 0x5678);
  EXPECT_EQ(words[1], 0x1234);
}

TEST_F(InputRingTest, ReaderFollowsTheWriterAndJumpsBackExactlyAtTheEnd) {
  ASSERT_EQ(DRV_SetInputBufferSize(8), 1u);
  InputRing.HostBlock = 2;
  RewindInputRing();
  const uint32_t start = DRV_GetInputBuf();
  EXPECT_EQ(DRV_GetInputBufStatus(), 0u);
  for (int round = 0; round < 3; ++round) {
    for (uint32_t block = 0; block < 4; ++block) {
      PushValue(static_cast<float>(round * 10 + block));
      EXPECT_EQ(DRV_GetInputBufStatus(), 1u);
      EXPECT_EQ(ValueAt(DRV_GetInputBuf(), 0), static_cast<float>(round * 10 + block));
      EXPECT_EQ(DRV_AdvanceInputBuf(), 1u);
      EXPECT_EQ(DRV_GetInputBufStatus(), 0u);
    }
    // Four blocks read: the reader is back at the start and the wrap is cleared.
    EXPECT_EQ(DRV_GetInputBuf(), start);
    EXPECT_EQ(InputRing.Wrapped.load(), 0u);
  }
  EXPECT_EQ(InputRing.Overflow.load(), 0u);
}

TEST_F(InputRingTest, PercentageAboveFortyMillionWordsDividesTheSizeFirst) {
  constexpr uint32_t kWords = 40000300;
  ASSERT_EQ(DRV_SetInputBufferSize(kWords), 1u);
  InputRing.HostBlock = 100;
  InputRing.WritePosition = 40000000;
  EXPECT_EQ(DRV_GetInputBufStatus(), 1u);
  EXPECT_EQ(MeasStatusRecord.FillPercentage, 40000000u / (kWords / 100));
  InputRing.WritePosition = 39999999;
  DRV_GetInputBufStatus();
  EXPECT_EQ(MeasStatusRecord.FillPercentage, 39999999u * 100 / kWords);
  // Wrapped: write + n - read.
  InputRing.Wrapped = 1;
  InputRing.WritePosition = 100;
  InputRing.ReadPosition = 200;
  DRV_GetInputBufStatus();
  EXPECT_EQ(MeasStatusRecord.FillPercentage, (kWords - 100) / (kWords / 100));
}

TEST_F(InputRingTest, AHostAheadOfTheWriterReadsNothing) {
  ASSERT_EQ(DRV_SetInputBufferSize(64), 1u);
  InputRing.HostBlock = 32;
  InputRing.Wrapped = 0;  // as a measurement start leaves it
  EXPECT_EQ(DRV_AdvanceInputBuf(), 1u);  // no data written yet
  MeasStatusRecord.FillPercentage = 55;
  EXPECT_EQ(DRV_GetInputBufStatus(), 0u);
  EXPECT_EQ(MeasStatusRecord.FillPercentage, 0u);
}

TEST_F(InputRingTest, PollingStatusCallsAppendOneValuePerUsedChannelOnlyWhileMeasuring) {
  InternalDriverMode = kSimulationLastSetup;
  Configure(2);
  UseInputs(0, 0, 2);
  UseInputs(1, 3, 1);
  DeviceSettingsArray[0].AIChannelsUsed = 2;
  DeviceSettingsArray[1].AIChannelsUsed = 1;
  RewindInputRing();
  InputRingPolling = 1;
  EngineStatusWord = kStatusMeasuring;
  DRV_GetInputBufStatus();
  EXPECT_EQ(InputRing.WritePosition.load(), 6u);  // three values of two words
  EngineStatusWord = kStatusMeasuring | kStatusOutputBufferFull;
  DRV_GetInputBufStatus();
  EXPECT_EQ(InputRing.WritePosition.load(), 6u);
  InputRingPolling = 0;
  EngineStatusWord = 0;
}

TEST_F(InputRingTest, WithoutHostRecordEveryCallFails) {
  HostRecord = nullptr;
  EXPECT_EQ(DRV_SetInputBufferSize(10), 0u);
  EXPECT_EQ(DRV_GetInputBufStatus(), 0u);
  EXPECT_EQ(DRV_GetInputBuf(), 0u);
  EXPECT_EQ(DRV_AdvanceInputBuf(), 0u);
  HostRecord = host();
}

}  // namespace
}  // namespace meas_test
