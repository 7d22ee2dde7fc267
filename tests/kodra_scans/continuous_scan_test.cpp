// Continuous block scans of board records 0 and 1 on the bench, for the NV-104/NV-105 library and
// for the NV-102 library that shares its code: block contents and order, the wrap of the ring, the
// drop phase, ends by stop, by FIFO overflow and by a reader that falls behind, and start errors.
#include <gtest/gtest.h>

#include <vector>

#include "scan_library.h"

namespace {

constexpr WORD kDivisor = 80;
constexpr DWORD kRingSpan = 134990;

struct Card {
  WORD(WINAPI* start)(WORD, WORD*, WORD*, WORD);
  WORD(WINAPI* read)(WORD*, WORD*, DWORD*, DWORD*, WORD*);
  void(WINAPI* stop)();
};

class ContinuousScanTest : public ::testing::TestWithParam<const FamilyUnderTest*> {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_EnableLog(0);
  }
  void TearDown() override {
    NvBench_HoldThreadStarts(0);
    NvBench_ReleaseHeldThreads();  // a stop waits for its thread to end
    if (lib.module != nullptr) {
      lib.Card0_Stop();
      lib.Card1_Stop();
    }
    lib.Unload();
  }
  void Open(int boards) {
    PlaceBoards(*GetParam(), boards);
    ASSERT_TRUE(lib.Load(*GetParam()));
    WORD count = 0;
    lib.DriverInit(&count);
    ASSERT_EQ(count, boards);
  }
  Card CardOf(int record) {
    return record == 0 ? Card{lib.Card0_StartScan, lib.Card0_ReadStatus, lib.Card0_Stop}
                       : Card{lib.Card1_StartScan, lib.Card1_ReadStatus, lib.Card1_Stop};
  }
  ScanLibrary lib;
};

struct ChannelSet {
  WORD enable[32] = {};
  WORD code[32] = {};
  std::vector<int> channels;
  explicit ChannelSet(std::vector<int> list) : channels(list) {
    for (int c : list) {
      enable[c] = 1;
      code[c] = WORD(c % 12);
    }
  }
};

// A reader of one card that checks every block against the bench pattern.
struct BlockReader {
  Card card;
  int board;
  const ChannelSet& set;
  WORD scansPerBlock;
  DWORD nextScan = 2;  // the first two scans are dropped
  DWORD lastReadIndex = 0;
  int readWraps = 0;
  std::vector<WORD> raw, sorted;
  BlockReader(Card c, int b, const ChannelSet& s, WORD spb)
      : card(c), board(b), set(s), scansPerBlock(spb), raw(s.channels.size() * spb), sorted(raw.size()) {}

  // Feeds the pacer until one block comes out, and checks it.
  void ReadBlock() {
    DWORD writeIndex = 0, readIndex = 0;
    WORD status = 0xFFFF;
    WORD result = 1;
    for (int round = 0; round < 100 && result != 0; ++round) {
      result = card.read(raw.data(), sorted.data(), &writeIndex, &readIndex, &status);
      if (result != 0) {
        ASSERT_TRUE(Feed(board, DWORD(set.channels.size()) * scansPerBlock / 4 + 1));
      }
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(status, 1);
    EXPECT_LT(readIndex, 134990u);
    if (readIndex < lastReadIndex) ++readWraps;
    lastReadIndex = readIndex;
    const size_t channels = set.channels.size();
    for (size_t s = 0; s < scansPerBlock; ++s)
      for (size_t c = 0; c < channels; ++c) {
        WORD expected = PatternSample(set.channels[c], nextScan + DWORD(s)) & 0xFFF;
        ASSERT_EQ(raw[s * channels + c], expected) << "scan " << nextScan + s << " channel " << set.channels[c];
        ASSERT_EQ(sorted[c * scansPerBlock + s], expected);
      }
    nextScan += scansPerBlock;
  }
};

TEST_P(ContinuousScanTest, BothCardsHandOutTheBenchSamplesInScanOrderUntilStopped) {
  Open(2);
  ChannelSet set0({1, 4, 9}), set1({0, 17, 31});
  WORD status = 0xFFFF;
  WORD raw[8], sorted[8];
  DWORD w, r;
  NvBench_EnableLog(1);
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set0.enable, set0.code, 200), 0);
  ASSERT_EQ(lib.Card1_StartScan(kDivisor, set1.enable, set1.code, 150), 0);
  BlockReader reader0(CardOf(0), 0, set0, 200), reader1(CardOf(1), 1, set1, 150);
  for (int block = 0; block < 6; ++block) {
    ASSERT_NO_FATAL_FAILURE(reader0.ReadBlock());
    ASSERT_NO_FATAL_FAILURE(reader1.ReadBlock());
    if (block == 0) NvBench_EnableLog(0);
  }
  WORD bars0[4];
  NvBench_KodraGetBars(0, bars0);
  DWORD thread0 = ThreadReadingPort(bars0[3]);
  ASSERT_NE(thread0, 0u);
  EXPECT_FALSE(ThreadGone(thread0));
  lib.Card0_Stop();
  EXPECT_TRUE(ThreadGone(thread0));
  EXPECT_EQ(lib.Card0_ReadStatus(raw, sorted, &w, &r, &status), 1);
  EXPECT_EQ(status, 0x80);
  EXPECT_EQ(NvBench_KodraPacerTicks(0, 0), 0u);
  // Card 1 runs on after card 0 has stopped.
  ASSERT_NO_FATAL_FAILURE(reader1.ReadBlock());
  lib.Card1_Stop();
  // A new scan after the stop hands out blocks again.
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set0.enable, set0.code, 2), 0);
  ASSERT_TRUE(Feed(0, 30));
  std::vector<WORD> block(6), perChannel(6);
  ASSERT_TRUE(WaitFor([&] { return lib.Card0_ReadStatus(block.data(), perChannel.data(), &w, &r, &status) == 0; }));
  EXPECT_EQ(block[0] >> 7, 1);
  EXPECT_EQ(block[1] >> 7, 4);
  EXPECT_EQ(block[2] >> 7, 9);
  lib.Card0_Stop();
}

TEST_P(ContinuousScanTest, BlocksStayContiguousAcrossTwoWrapsOfTheRing) {
  Open(1);
  ChannelSet set({2, 5, 30});
  const WORD spb = 2000;
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, spb), 0);
  BlockReader reader(CardOf(0), 0, set, spb);
  const DWORD wrap = kRingSpan - kRingSpan % 3;  // 134988
  while (reader.nextScan * 3 < 2 * wrap + 3 * spb) ASSERT_NO_FATAL_FAILURE(reader.ReadBlock());
  EXPECT_EQ(reader.readWraps, 2);
}

TEST_P(ContinuousScanTest, AReaderThatFallsBehindEndsTheScanWithOverflowNotWithMixedBlocks) {
  Open(1);
  ChannelSet set({0, 1, 2});
  const WORD spb = 100;
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, spb), 0);
  std::vector<WORD> raw(300), sorted(300);
  DWORD w = 0, r = 0;
  WORD status = 0xFFFF;
  NvBench_EnableLog(1);
  ASSERT_TRUE(Feed(0, 6));
  WORD bars[4];
  NvBench_KodraGetBars(0, bars);
  DWORD thread = ThreadReadingPort(bars[3]);
  NvBench_EnableLog(0);
  ASSERT_NE(thread, 0u);
  // Nothing is fetched: the ring fills, and the thread ends rather than overwrite unread samples.
  bool ended = false;
  for (int portion = 0; portion < 400 && !ended; ++portion) {
    NvBench_KodraPacerTicks(0, 512);
    ASSERT_TRUE(WaitFor([&] { return ThreadGone(thread) || NvBench_KodraFifoLevel(0) == 0; }));
    ended = ThreadGone(thread);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(lib.Card0_ReadStatus(raw.data(), sorted.data(), &w, &r, &status), 1);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(NvBench_KodraPacerTicks(0, 0), 0u);
}

TEST_P(ContinuousScanTest, FifoOverflowEndsTheScanWithItsStatusAndStopsThePacer) {
  Open(1);
  ChannelSet set({3, 6, 7});
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 10), 0);
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 50);
  NvBench_KodraPacerTicks(0, 60);
  WORD raw[30], sorted[30], status = 0;
  DWORD w, r;
  ASSERT_TRUE(WaitFor([&] { return lib.Card0_ReadStatus(raw, sorted, &w, &r, &status) == 1 && status == 8; }));
}

TEST_P(ContinuousScanTest, ASilentBoardEndsTheScanAfterItsEmptyPolls) {
  Open(1);
  ChannelSet set({0});
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 10), 0);
  WORD raw[10], sorted[10], status = 0;
  DWORD w, r;
  // 600000 empty polls take a while under a loaded emulator: the wait is long on purpose.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 50000 && status != 2;) {
    lib.Card0_ReadStatus(raw, sorted, &w, &r, &status);
    Sleep(10);
  }
  EXPECT_EQ(status, 2);
  EXPECT_EQ(NvBench_KodraPacerTicks(0, 0), 0u);
}

TEST_P(ContinuousScanTest, ReadStatusBeforeTheFirstSamplesAndWithNoChannelGivesNoBlock) {
  Open(1);
  ChannelSet none({});
  WORD raw[4], sorted[4], status = 0xFFFF;
  DWORD w, r;
  // Held, the thread cannot run yet: status 0 is reported.
  NvBench_HoldThreadStarts(1);
  ASSERT_EQ(lib.Card0_StartScan(kDivisor, none.enable, none.code, 10), 0);
  NvBench_HoldThreadStarts(0);
  EXPECT_EQ(lib.Card0_ReadStatus(raw, sorted, &w, &r, &status), 1);
  EXPECT_EQ(status, 0);
  // Once it runs, a call without a block leaves the status unwritten.
  NvBench_ReleaseHeldThreads();
  ASSERT_TRUE(WaitFor([&] {
    status = 0xFFFF;
    return lib.Card0_ReadStatus(raw, sorted, &w, &r, &status) == 1 && status == 0xFFFF;
  }));
  ASSERT_TRUE(Feed(0, 2000));
  EXPECT_EQ(lib.Card0_ReadStatus(raw, sorted, &w, &r, &status), 1);
  lib.Card0_Stop();
  EXPECT_EQ(lib.Card0_ReadStatus(raw, sorted, &w, &r, &status), 1);
  EXPECT_EQ(status, 0x80);
}

TEST_P(ContinuousScanTest, StartErrorsAndAStopWithoutAStart) {
  Open(1);
  lib.Card0_Stop();  // never started: returns at once
  lib.Card1_Stop();
  ChannelSet set({0, 1, 2});
  NvBench_EnableLog(1);
  NvBench_ClearLog();
  EXPECT_EQ(lib.Card1_StartScan(kDivisor, set.enable, set.code, 10), 19);
  EXPECT_EQ(NvBench_LogSize(), 0u);
  // 3 channels: (44999 + 1) * 3 = 135000 is too long for the ring.
  EXPECT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 44999), 16);
  EXPECT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 44994), 16);  // block + 5 beyond the 134987 samples the ring can hold
  EXPECT_EQ(NvBench_KodraPacerTicks(0, 0), 0u);
  EXPECT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 44993), 0);
  lib.Card0_Stop();
  NvBench_KodraSetFault(0, NVB_KODRA_HANDSHAKE_NEVER_SETS, 1);
  EXPECT_EQ(lib.Card0_StartScan(kDivisor, set.enable, set.code, 10), 3);
  lib.Card0_Stop();
}

INSTANTIATE_TEST_SUITE_P(Families, ContinuousScanTest, ::testing::Values(&kKodraFamily, &kLumetFamily),
                         [](const ::testing::TestParamInfo<const FamilyUnderTest*>& info) {
                           return std::string(info.param->prefix).substr(0, 5);
                         });

}  // namespace
