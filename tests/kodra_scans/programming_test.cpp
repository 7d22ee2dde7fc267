// What the scans, the delay and the test functions write to the board: scan-list commands, the
// delay counter, the played waves, the mode words of the post-trigger start, and the priority the
// acquisition threads run at.
#include <gtest/gtest.h>

#include <vector>

#include "scan_library.h"

namespace {

class ProgrammingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_SetRealTime(1);
    PlaceBoards(kKodraFamily, 2);
    ASSERT_TRUE(lib.Load(kKodraFamily));
    WORD count = 0;
    lib.DriverInit(&count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(lib.ActiveBoard(0), 0);
    NvBench_KodraGetBars(0, bars);
  }
  void TearDown() override {
    lib.Card0_Stop();
    lib.StopMagicScan();
    lib.Unload();
  }
  static std::vector<WORD> Commands(int board) {
    std::vector<WORD> commands(256);
    commands.resize(NvBench_KodraCommandLog(board, commands.data(), DWORD(commands.size())));
    return commands;
  }
  // The values written to one port since the log was cleared.
  static std::vector<DWORD> WritesTo(WORD port) {
    std::vector<NvBenchAccess> log(NvBench_LogSize());
    log.resize(NvBench_ReadLog(0, log.data(), DWORD(log.size())));
    std::vector<DWORD> values;
    for (const NvBenchAccess& a : log)
      if (a.port == port && a.direction == NVB_WRITE) values.push_back(a.value);
    return values;
  }
  ScanLibrary lib;
  WORD bars[4] = {};
};

TEST_F(ProgrammingTest, CardScanProgramsTheEnabledChannelsInAscendingOrder) {
  WORD enable[32] = {}, code[32] = {};
  enable[9] = 1, code[9] = 17;  // only the low four bits reach the board
  enable[2] = 1, code[2] = 3;
  enable[31] = 1, code[31] = 8;
  size_t before = Commands(0).size();
  ASSERT_EQ(lib.Card0_StartScan(80, enable, code, 10), 0);
  std::vector<WORD> commands = Commands(0);
  EXPECT_EQ(std::vector<WORD>(commands.begin() + before, commands.end()),
            (std::vector<WORD>{0xC000, 0xD000 | 3 << 6 | 2, 0xD000 | 1 << 6 | 9, 0xD000 | 8 << 6 | 31, 0xD400}));
  EXPECT_NE(NvBench_KodraPacerTicks(0, 0), 1u);
}

TEST_F(ProgrammingTest, FunCTakesChannelListsWithTheCodeOfEachListEntry) {
  auto funC = reinterpret_cast<WORD(WINAPI*)(WORD, WORD*, WORD*, WORD*, DWORD, WORD, WORD*, WORD*, WORD*, DWORD, short)>(
      reinterpret_cast<void*>(GetProcAddress(lib.module, "Kodra_FunC_Start")));
  auto funCStop = reinterpret_cast<WORD(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(lib.module, "Kodra_FunC_Stop")));
  ASSERT_NE(funC, nullptr);
  ASSERT_NE(funCStop, nullptr);
  WORD list0[32] = {3, 5, 0xFFFF, 7}, code0[32] = {1, 2, 3, 4};
  WORD list1[32], code1[32] = {};
  for (WORD i = 0; i < 32; ++i) list1[i] = WORD(31 - i);
  list1[4] = 32;  // above 31: the list ends there
  WORD buffer0[4], buffer1[4];
  size_t before0 = Commands(0).size(), before1 = Commands(1).size();
  ASSERT_EQ(funC(80, list0, code0, buffer0, 4, 80, list1, code1, buffer1, 4, 0), 0);
  std::vector<WORD> commands0 = Commands(0), commands1 = Commands(1);
  EXPECT_EQ(std::vector<WORD>(commands0.begin() + before0, commands0.end()),
            (std::vector<WORD>{0xC000, 0xD000 | 1 << 6 | 3, 0xD000 | 2 << 6 | 5, 0xD400}));
  EXPECT_EQ(commands1.size() - before1, 6u);  // clear, channels 31..28, close
  EXPECT_EQ(funCStop(), 0);
  EXPECT_EQ(lib.ActiveBoard(1), 0);
}

TEST_F(ProgrammingTest, DelayLoadsEightCountsPerMicrosecond) {
  NvBench_ClearLog();
  EXPECT_EQ(lib.DelayUs(0x1FFF), 14);
  EXPECT_EQ(NvBench_LogSize(), 0u);
  EXPECT_EQ(lib.DelayUs(100), 0);
  EXPECT_EQ(WritesTo(WORD(bars[0] + 0xC)), (std::vector<DWORD>{0xB0}));
  EXPECT_EQ(WritesTo(WORD(bars[0] + 8)), (std::vector<DWORD>{0x20, 0x03}));
}

TEST_F(ProgrammingTest, TestFunctionsPlayTheirWavesOnDaChannel0) {
  NvBench_SetRealTime(0);
  NvBench_KodraSetManualPacer(0, 0);
  float ad[4] = {};
  // Sine of 8 points at amplitude 10, played once and its first entry again; code 13 has no scale.
  NvBench_ClearLog();
  EXPECT_EQ(lib.M_FUN_1(8, 1, 10.0f, 8, 2, 13, ad, -10.0f, 10.0f), 5);
  EXPECT_EQ(WritesTo(bars[3]), (std::vector<DWORD>{2048, 3495, 4095, 3495, 2048, 601, 1, 601, 2048}));
  // Square wave 1: 4095 for the first half, 0 from the middle entry on.
  WORD enable[32] = {}, code[32] = {};
  enable[0] = 1;
  NvBench_ClearLog();
  EXPECT_EQ(lib.M_FUN_4(1, 8, 1, 10.0f, 8, 2, enable, code, ad, -10.0f, 10.0f), 0);
  EXPECT_EQ(WritesTo(bars[3]), (std::vector<DWORD>{4095, 4095, 4095, 4095, 0, 0, 0, 0, 4095}));
  // Limits: the pattern of channel 0 reads near -5 V on the ±5 V range.
  EXPECT_EQ(lib.M_FUN_4(2, 8, 1, 10.0f, 8, 2, enable, code, ad, -4.0f, 10.0f), 8);
  EXPECT_LT(ad[0], -4.0f);
  EXPECT_EQ(lib.M_FUN_4(2, 8, 1, 10.0f, 8, 2, enable, code, ad, -10.0f, -6.0f), 7);
  code[0] = 12;
  EXPECT_EQ(lib.M_FUN_4(2, 8, 1, 10.0f, 8, 2, enable, code, ad, -10.0f, 10.0f), 5);
}

TEST_F(ProgrammingTest, ListTestStoresEachEntrysSamplesTogether) {
  NvBench_SetRealTime(0);
  NvBench_KodraSetManualPacer(0, 0);
  NvBenchSignal dc{};
  dc.kind = NVB_SIGNAL_DC;
  dc.volts = 1.0;
  NvBench_KodraSetSignal(0, 3, &dc);
  dc.volts = -2.0;
  NvBench_KodraSetSignal(0, 8, &dc);
  WORD enable[32] = {}, code[32] = {};
  enable[3] = 1, code[3] = 0;  // ±5 V
  enable[8] = 1, code[8] = 4;  // ±10 V
  float ad[8] = {};
  ASSERT_EQ(lib.M_FUN_4(0, 8, 4, 5.0f, 8, 4, enable, code, ad, -10.0f, 10.0f), 0);
  for (int s = 0; s < 4; ++s) {
    EXPECT_NEAR(ad[s], 1.0f, 0.01f) << s;
    EXPECT_NEAR(ad[4 + s], -2.0f, 0.02f) << s;
  }
}

TEST_F(ProgrammingTest, AcquisitionThreadsRunAtTheirPriority) {
  ASSERT_EQ(lib.ClearScan(), 0);
  ASSERT_EQ(lib.AddToScan(0, 0, 1, 0, 0, 0), 0);
  struct Case {
    short argument;
    bool trigger;
    int expected;
  };
  const Case cases[] = {
      {2, false, THREAD_PRIORITY_HIGHEST}, {3, false, THREAD_PRIORITY_NORMAL},
      {-2, false, THREAD_PRIORITY_LOWEST}, {-15, false, THREAD_PRIORITY_NORMAL},
      {15, false, 15},                     {100, false, THREAD_PRIORITY_NORMAL},
      {-15, true, THREAD_PRIORITY_IDLE},   {1, true, THREAD_PRIORITY_ABOVE_NORMAL},
  };
  // The caller runs at a level no case expects, so a level noted from the caller never passes.
  ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
  for (const Case& c : cases) {
    WORD result = c.trigger ? lib.StartScanPreTrg(80, 4, c.argument) : lib.StartScan(80, 1000, c.argument);
    ASSERT_EQ(result, 0) << c.argument;
    // The thread touches the board as soon as it runs; the bench notes its priority then.
    ASSERT_TRUE(WaitFor([&] { return NvBench_KodraLastThreadPriority(0) == c.expected; }))
        << c.argument << " gave " << NvBench_KodraLastThreadPriority(0);
    EXPECT_EQ(lib.StopMagicScan(), 0);  // the caller touches the board again here
  }
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

}  // namespace
