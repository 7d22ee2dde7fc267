// The scan-list acquisitions on the bench: the averaging magic scan with its alarms and ends, the
// pre- and middle-trigger rings of both board versions, and the two-board FunA acquisition.
// The bench clock runs in real time here, so the starts' 1 s wait for the thread is a real second.
#include <gtest/gtest.h>

#include <vector>

#include "scan_library.h"

namespace {

constexpr WORD kDivisor = 80;

class ScanListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_EnableLog(0);
    NvBench_SetRealTime(1);
  }
  void TearDown() override {
    NvBench_SetRealTime(1);
    NvBench_ReleaseHeldThreads();
    if (lib.module != nullptr) {
      lib.StopMagicScan();
      lib.FunA_Stop();
    }
    lib.Unload();
  }
  void Open(int boards) {
    PlaceBoards(kKodraFamily, boards);
    ASSERT_TRUE(lib.Load(kKodraFamily));
    WORD count = 0;
    lib.DriverInit(&count);
    ASSERT_EQ(count, boards);
    ASSERT_EQ(lib.ActiveBoard(0), 0);
  }
  WORD ScanStatus() {
    WORD status = 0xFFFF;
    DWORD low, high;
    lib.ReadScanStatus(&status, &low, &high);
    return status;
  }
  bool WaitScanEnd() {
    return WaitFor([&] { return ScanStatus() > 1; });
  }
  ScanLibrary lib;
};

TEST_F(ScanListTest, MagicScanAveragesSavesMeansAndRaisesAlarms) {
  Open(1);
  ASSERT_EQ(lib.ClearScan(), 0);
  // Pattern samples: channel << 7 | n. The first sample of each entry is dropped.
  ASSERT_EQ(lib.AddToScan(1, 0, 4, 100, 200, 3), 0);  // means 130, 134: strictly inside, both sets
  ASSERT_EQ(lib.AddToScan(2, 0, 5, 0, 200, 1), 0);    // means above 200: high set
  ASSERT_EQ(lib.AddToScan(5, 0, 0, 700, 0, 2), 0);    // average 0 taken as 1; below 700: low set
  ASSERT_EQ(lib.AddToScan(6, 0, 1, 0, 0, 5), 10);
  std::vector<WORD> means(4, 0xEEEE);
  ASSERT_EQ(lib.SaveScan(0, means.data()), 0);
  EXPECT_EQ(lib.SaveScan(32, means.data()), 12);
  ASSERT_EQ(lib.StartScan(kDivisor, 10, 0), 0);
  ASSERT_TRUE(Feed(0, 3 * 11));
  WORD status = 0;
  DWORD low = 0, high = 0;
  lib.WaitMagicScanFinish(&status, &low, &high);
  EXPECT_EQ(status, 0x80);
  EXPECT_EQ(low, 0x5u);
  EXPECT_EQ(high, 0x3u);
  EXPECT_EQ(means, (std::vector<WORD>{130, 134, 0xEEEE, 0xEEEE}));
  EXPECT_EQ(NvBench_KodraPacerTicks(0, 0), 0u);
  EXPECT_EQ(lib.StopMagicScan(), 0);
}

TEST_F(ScanListTest, MagicScanListHoldsThirtyTwoEntries) {
  Open(1);
  ASSERT_EQ(lib.ClearScan(), 0);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(lib.AddToScan(WORD(i), 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(lib.AddToScan(0, 0, 1, 0, 0, 0), 12);
}

TEST_F(ScanListTest, MagicScanEndsByStopOverflowAndAHeldThread) {
  Open(1);
  WORD status = 0;
  DWORD low = 1, high = 1;
  // Before any start nothing waits and nothing locks an absent lock.
  lib.WaitMagicScanFinish(&status, &low, &high);
  EXPECT_EQ(lib.StopMagicScan(), 0);
  ASSERT_EQ(lib.ClearScan(), 0);
  ASSERT_EQ(lib.AddToScan(1, 0, 1, 0, 0, 0), 0);
  // A stop during the drop phase.
  ASSERT_EQ(lib.StartScan(kDivisor, 10, 0), 0);
  EXPECT_EQ(lib.StopMagicScan(), 0);
  EXPECT_EQ(ScanStatus(), 0x40);
  // A restart begins with a cleared stop flag and runs to its end.
  ASSERT_EQ(lib.StartScan(kDivisor, 3, 0), 0);
  ASSERT_TRUE(Feed(0, 4));
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  // FIFO overflow.
  ASSERT_EQ(lib.StartScan(kDivisor, 1000, 0), 0);
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 3);
  NvBench_KodraPacerTicks(0, 5);
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 8);
  EXPECT_EQ(lib.StopMagicScan(), 0);
}

TEST_F(ScanListTest, MagicScanThreadThatNeverReports) {
  Open(1);
  ASSERT_EQ(lib.ClearScan(), 0);
  ASSERT_EQ(lib.AddToScan(1, 0, 1, 0, 0, 0), 0);
  // A thread that never reports: 23, and a stop that cannot end it: 18.
  NvBench_HoldThreadStarts(1);
  EXPECT_EQ(lib.StartScan(kDivisor, 10, 0), 23);
  NvBench_SetRealTime(0);
  EXPECT_EQ(lib.StopMagicScan(), 18);
  NvBench_SetRealTime(1);
  NvBench_HoldThreadStarts(0);
  NvBench_ReleaseHeldThreads();
  EXPECT_EQ(lib.StopMagicScan(), 0);
  EXPECT_EQ(ScanStatus(), 0x40);
}

// Two saved entries on channels 2 and 7; scanCount 5.
class TriggerTest : public ScanListTest {
 protected:
  void Prepare() {
    Open(1);
    ASSERT_EQ(lib.ClearScan(), 0);
    ASSERT_EQ(lib.AddToScan(2, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(lib.AddToScan(7, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(lib.SaveScan(0, ring2.data()), 0);
    ASSERT_EQ(lib.SaveScan(1, ring7.data()), 0);
  }
  // The rings as scan numbers, checked against the pattern of both channels.
  std::vector<DWORD> Scans() {
    std::vector<DWORD> scans;
    for (size_t i = 0; i < ring2.size(); ++i) {
      EXPECT_EQ(ring2[i] >> 7, 2);
      EXPECT_EQ(ring7[i], PatternSample(7, ring2[i] & 0x7F)) << i;
      scans.push_back(ring2[i] & 0x7F);
    }
    return scans;
  }
  std::vector<WORD> DirectWords() {
    std::vector<WORD> words(64);
    words.resize(NvBench_KodraDirectWordLog(0, words.data(), DWORD(words.size())));
    return words;
  }
  std::vector<WORD> ring2 = std::vector<WORD>(5), ring7 = std::vector<WORD>(5);
};

TEST_F(TriggerTest, PreTriggerKeepsTheLastScansRotatedOnePastTheRingPosition) {
  Prepare();
  ASSERT_EQ(lib.StartScanPreTrg(kDivisor, 5, 0), 0);
  EXPECT_EQ(ScanStatus(), 1);
  ASSERT_TRUE(Feed(0, 2 * 12));  // scans 0..11
  NvBench_KodraSetTrigger(0, 1);
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  // Ring position 2 (scan 12 pending): the rotation starts at slot 3, so scan 7 comes last.
  EXPECT_EQ(Scans(), (std::vector<DWORD>{8, 9, 10, 11, 7}));
  std::vector<WORD> words = DirectWords();
  ASSERT_GE(words.size(), 4u);
  EXPECT_EQ(std::vector<WORD>(words.end() - 4, words.end()), (std::vector<WORD>{0xF000, 0x6800, 0xE800, 0xF800}));
}

TEST_F(TriggerTest, PreTriggerVersionCTriggersOnAClearBitAndRotatesFromTheRingPosition) {
  Prepare();
  NvBench_KodraSetTrigger(0, 1);
  ASSERT_EQ(lib.StartScanPreTrgVerC(kDivisor, 5, 0), 0);
  ASSERT_TRUE(Feed(0, 2 * 12));
  NvBench_KodraSetTrigger(0, 0);
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  EXPECT_EQ(Scans(), (std::vector<DWORD>{7, 8, 9, 10, 11}));
}

TEST_F(TriggerTest, MiddleTriggerEndsAfterPostScansPlusTwoScansThatSeeTheBit) {
  Prepare();
  ASSERT_EQ(lib.StartScanMiddleTrg(kDivisor, 5, 1, 0), 0);
  ASSERT_TRUE(Feed(0, 2 * 12));
  NvBench_KodraSetTrigger(0, 1);
  ASSERT_TRUE(Feed(0, 2 * 2));  // scans 12 and 13 see the bit: not yet the end
  EXPECT_EQ(ScanStatus(), 1);
  NvBench_KodraPacerTicks(0, 2);  // scan 14
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  EXPECT_EQ(Scans(), (std::vector<DWORD>{11, 12, 13, 14, 10}));
  std::vector<WORD> words = DirectWords();
  EXPECT_EQ(std::vector<WORD>(words.end() - 3, words.end()), (std::vector<WORD>{0x6800, 0xE800, 0xFC00}));
}

TEST_F(TriggerTest, MiddleTriggerVersionCCountsScansFromTheTriggerOn) {
  Prepare();
  NvBench_KodraSetTrigger(0, 1);
  ASSERT_EQ(lib.StartScanMiddleTrgVerC(kDivisor, 5, 1, 0), 0);
  ASSERT_TRUE(Feed(0, 2 * 12));
  NvBench_KodraSetTrigger(0, 0);
  ASSERT_TRUE(Feed(0, 2 * 2));
  EXPECT_EQ(ScanStatus(), 1);
  NvBench_KodraPacerTicks(0, 2);
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  EXPECT_EQ(Scans(), (std::vector<DWORD>{10, 11, 12, 13, 14}));
  std::vector<WORD> words = DirectWords();
  EXPECT_EQ(std::vector<WORD>(words.end() - 2, words.end()), (std::vector<WORD>{0xEC00, 0xFC00}));
}

TEST_F(TriggerTest, PostTriggerRunsTheAveragingScanAfterItsModeWords) {
  Prepare();
  std::vector<WORD> means(3, 0xEEEE);
  ASSERT_EQ(lib.SaveScan(0, means.data()), 0);
  ASSERT_EQ(lib.StartScanPostTrg(kDivisor, 3, 0), 0);
  std::vector<WORD> words = DirectWords();
  EXPECT_EQ(std::vector<WORD>(words.end() - 4, words.end()), (std::vector<WORD>{0xF000, 0x7000, 0xF000, 0xFC00}));
  ASSERT_TRUE(Feed(0, 2 * 4));  // one dropped scan, then three
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  EXPECT_EQ(means, (std::vector<WORD>{PatternSample(2, 1), PatternSample(2, 2), PatternSample(2, 3)}));
}

TEST_F(TriggerTest, TriggerScanWithScanCountZeroStoresNothing) {
  Prepare();
  ring2.assign(5, 0xEEEE);
  ASSERT_EQ(lib.StartScanMiddleTrg(kDivisor, 0, 0, 0), 0);
  NvBench_KodraSetTrigger(0, 1);
  ASSERT_TRUE(Feed(0, 2 * 2));  // postScans 0: the second scan that sees the bit ends it
  ASSERT_TRUE(WaitScanEnd());
  EXPECT_EQ(ScanStatus(), 0x80);
  EXPECT_EQ(ring2, std::vector<WORD>(5, 0xEEEE));
}

TEST_F(ScanListTest, FunAEndsAtTheFirstSampleAfterBothBuffersAreFull) {
  Open(2);
  WORD enable0[32] = {}, enable1[32] = {}, codes[32] = {};
  enable0[4] = 1;
  enable1[9] = 1;
  std::vector<WORD> buffer0(100), buffer1(50);
  EXPECT_EQ(lib.FunA_ReadStatus(), 0);
  EXPECT_EQ(lib.FunA_Stop(), 0);
  ASSERT_EQ(lib.FunA_Start(kDivisor, enable0, codes, buffer0.data(), 100, kDivisor, enable1, codes, buffer1.data(), 50,
                           0),
            0);
  ASSERT_TRUE(Feed(1, 60));  // board 1's last 10 are dropped
  ASSERT_TRUE(Feed(0, 100));
  DWORD stored0 = 0, stored1 = 0;
  lib.FunA_Get(&stored0, &stored1);
  EXPECT_EQ(stored0, 100u);
  EXPECT_EQ(stored1, 50u);
  EXPECT_EQ(lib.FunA_ReadStatus(), 1);
  NvBench_KodraPacerTicks(0, 1);
  ASSERT_TRUE(WaitFor([&] { return lib.FunA_ReadStatus() == 0x80; }));
  for (DWORD i = 0; i < 100; ++i) ASSERT_EQ(buffer0[i], PatternSample(4, i));
  for (DWORD i = 0; i < 50; ++i) ASSERT_EQ(buffer1[i], PatternSample(9, i));
  EXPECT_EQ(lib.FunA_Stop(), 0);
}

TEST_F(ScanListTest, FunBEndsAtTheFirstSampleThatFindsItsBufferFullAndKeepsSamplesOnOverflow) {
  Open(1);
  WORD enable[32] = {}, codes[32] = {};
  enable[6] = 1;
  std::vector<WORD> buffer(40);
  ASSERT_EQ(lib.FunB_Start(kDivisor, enable, codes, buffer.data(), 40, 0), 0);
  ASSERT_TRUE(Feed(0, 40));
  EXPECT_EQ(lib.FunB_ReadStatus(), 1);
  NvBench_KodraPacerTicks(0, 1);
  ASSERT_TRUE(WaitFor([&] { return lib.FunB_ReadStatus() == 0x80; }));
  EXPECT_EQ(lib.FunB_Stop(), 0);
  // A restart, then an overflow after 10 samples: the stored samples stay.
  buffer.assign(40, 0);
  ASSERT_EQ(lib.FunB_Start(kDivisor, enable, codes, buffer.data(), 40, 0), 0);
  ASSERT_TRUE(Feed(0, 10));
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 1);
  NvBench_KodraPacerTicks(0, 1);
  ASSERT_TRUE(WaitFor([&] { return lib.FunB_ReadStatus() == 8; }));
  DWORD stored = 0;
  lib.FunB_Get(&stored);
  EXPECT_EQ(stored, 10u);
  EXPECT_EQ(buffer[9], PatternSample(6, 40 + 1 + 9));
  EXPECT_EQ(lib.FunB_Stop(), 0);
}

TEST(FunWithoutBoards, FunBAndFunAWantTheirBoards) {
  NvBench_Reset();
  PlaceBoards(kKodraFamily, 1);
  ScanLibrary lib;
  ASSERT_TRUE(lib.Load(kKodraFamily));
  WORD count = 0;
  lib.DriverInit(&count);
  WORD enable[32] = {}, codes[32] = {}, buffer[4];
  EXPECT_EQ(lib.FunA_Start(1, enable, codes, buffer, 4, 1, enable, codes, buffer, 4, 0), 22);
  EXPECT_EQ(lib.DelayUs(0x1FFF), 14);
  // Without a selected board nothing touches a port.
  NvBench_ClearLog();
  EXPECT_EQ(lib.DelayUs(10), 19);
  EXPECT_EQ(lib.AddToScan(1, 0, 1, 0, 0, 0), 19);
  EXPECT_EQ(lib.ClearScan(), 19);
  EXPECT_EQ(lib.StartScan(80, 10, 0), 19);
  EXPECT_EQ(lib.StartScanPreTrg(80, 10, 0), 19);
  EXPECT_EQ(NvBench_LogSize(), 0u);
}

}  // namespace
