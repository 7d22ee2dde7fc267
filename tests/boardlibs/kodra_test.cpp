// Kodra_D.DLL on the bench: scan, selection, handshake, conversions, D/A, digital port, counters,
// memory, and the faults the library reports.
#include <gtest/gtest.h>

#include <cmath>

#include "kodra_library.h"

namespace {

// Two boards the library must find, and what it must pass over: a board on bus 10, one on
// function 1, an NV-102 and a function of another vendor.
const char* const kTwoBoards = R"(
[Bench]
Clock=virtual
[Interfaces]
Kodra=1
[Board A]
Bus=0
Device=3
Channel0=dc 1.25
Channel1=dc -3.3
Channel2=dc 0.3
Channel7=dc 8.6
DigitalIn=0xA55A
[PCI NV-102]
Bus=1
Device=4
VendorId=0x1234
DeviceId=0x5672
[Board B]
Bus=2
Device=0
Bar1=0xD000
Bar2=0xD020
Bar3=0xD040
Bar4=0xD060
Channel0=dc 4.4
Channel31=dc -9.1
DigitalIn=0x0F0F
[Board far]
Bus=10
Device=1
[Board function 1]
Bus=3
Device=2
Function=1
[PCI other vendor]
Bus=4
Device=0
VendorId=0x1235
DeviceId=0x5678
)";

struct Bars {
  WORD bar1, bar2, bar3, bar4;
};

Bars BenchBars(int board) {
  WORD bars[4] = {};
  NvBench_KodraGetBars(board, bars);
  return Bars{bars[0], bars[1], bars[2], bars[3]};
}

int CountWrites(const std::vector<NvBenchAccess>& log, WORD port, DWORD value) {
  int count = 0;
  for (const NvBenchAccess& a : log) count += a.direction == NVB_WRITE && a.port == port && a.value == value;
  return count;
}

int CountReads(const std::vector<NvBenchAccess>& log, WORD port) {
  int count = 0;
  for (const NvBenchAccess& a : log) count += a.direction == NVB_READ && a.port == port;
  return count;
}

class KodraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NvBench_Reset();
    NvBench_SetInterfaceCount(NVB_KODRA, 1);
  }
  void TearDown() override {
    kodra.Unload();
    EXPECT_EQ(Violations(), "");
  }
  void LoadLibrary() { ASSERT_TRUE(kodra.Load()); }
  // Two boards found, board `board` selected, log cleared.
  void InitAndSelect(WORD board) {
    LoadBenchIni(kTwoBoards);
    LoadLibrary();
    WORD count = 0;
    ASSERT_EQ(kodra.DriverInit(&count), 0);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(kodra.ActiveBoard(board), 0);
    NvBench_ClearLog();
  }
  KodraLibrary kodra;
};

TEST_F(KodraTest, BeforeInitEveryBoardEntryPointRefusesWithoutTouchingAPort) {
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  WORD value = 0;
  float volts[4] = {};
  EXPECT_EQ(kodra.WhichBoardActive(), 100);
  EXPECT_EQ(kodra.ActiveBoard(0), 19);
  EXPECT_EQ(kodra.Di(&value), 19);
  EXPECT_EQ(kodra.Do(1), 19);
  EXPECT_EQ(kodra.Da(0, 1), 19);
  EXPECT_EQ(kodra.AdPolling(volts), 19);
  EXPECT_EQ(kodra.AdsPolling(volts, 4), 19);
  EXPECT_EQ(kodra.AdsPacer(volts, 4, 100), 19);
  EXPECT_EQ(kodra.SetChannelConfig(3, 17), 19);
  kodra.SetCounterA(0, 2, 100);
  EXPECT_EQ(kodra.ReadCounterA(0, 2), 0);
  EXPECT_EQ(kodra.WhichBoardActive(), 100);
  EXPECT_EQ(NvBench_LogSize(), 0u);
}

TEST_F(KodraTest, DriverInitFindsTheBoardsOfTheIniInScanOrder) {
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  EXPECT_EQ(count, 2);
  for (WORD board = 0; board < 2; ++board) {
    Bars got{}, want = BenchBars(board);
    ASSERT_EQ(kodra.GetConfigAddressSpace(board, &got.bar1, &got.bar2, &got.bar3, &got.bar4), 0);
    EXPECT_EQ(got.bar1, want.bar1);
    EXPECT_EQ(got.bar2, want.bar2);
    EXPECT_EQ(got.bar3, want.bar3);
    EXPECT_EQ(got.bar4, want.bar4);
  }
  Bars unused{};
  EXPECT_EQ(kodra.GetConfigAddressSpace(2, &unused.bar1, &unused.bar2, &unused.bar3, &unused.bar4), 19);
  EXPECT_EQ(kodra.WhichBoardActive(), 100);
  // The boards the scan passes over were never touched.
  for (int ignored : {2, 3}) {
    Bars bars = BenchBars(ignored);
    EXPECT_TRUE(AccessLog(bars.bar1, WORD(bars.bar4 + 7)).empty()) << "board " << ignored;
  }
}

TEST_F(KodraTest, ConfigAddressQueryScansByItselfAndReportsNoBoard) {
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  Bars got{};
  ASSERT_EQ(kodra.GetConfigAddressSpace(1, &got.bar1, &got.bar2, &got.bar3, &got.bar4), 0);
  EXPECT_EQ(got.bar1, 0xD000);
  EXPECT_EQ(got.bar4, 0xD060);

  NvBench_Reset();
  ASSERT_TRUE(kodra.Load());
  EXPECT_EQ(kodra.GetConfigAddressSpace(0, &got.bar1, &got.bar2, &got.bar3, &got.bar4), 11);
}

TEST_F(KodraTest, ActiveBoardBeyondTheCountKeepsTheSelection) {
  InitAndSelect(1);
  EXPECT_EQ(kodra.ActiveBoard(2), 19);
  EXPECT_EQ(kodra.WhichBoardActive(), 1);
  WORD value = 0;
  ASSERT_EQ(kodra.Di(&value), 0);
  EXPECT_EQ(value, 0x0F0F);
  EXPECT_EQ(kodra.ActiveBoard(0), 0);
  ASSERT_EQ(kodra.Di(&value), 0);
  EXPECT_EQ(value, 0xA55A);
}

TEST_F(KodraTest, DriverInitStopsThePacerAndClearsTheScanListOfTheLastBoardFound) {
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  Bars a = BenchBars(0), b = BenchBars(1);
  EXPECT_TRUE(AccessLog(a.bar1, WORD(a.bar4 + 7)).empty());
  std::vector<Access> expected = {
      {'W', WORD(b.bar1 + 0xC), 16, 0x34}, {'W', b.bar1, 16, 1},      {'W', b.bar1, 16, 0},
      {'R', b.bar2, 16, 0x00},             {'W', b.bar2, 16, 0xFFFF}, {'R', b.bar2, 16, 0x04},
      {'W', b.bar2, 16, 0xC000},           {'R', b.bar2, 16, 0x00},   {'W', b.bar2, 16, 0xE000},
      {'R', b.bar2, 16, 0x04},
  };
  std::vector<Access> got = Simplify(AccessLog(b.bar1, WORD(b.bar4 + 7)));
  EXPECT_EQ(got, expected) << Describe(got);
  WORD commands[8];
  ASSERT_EQ(NvBench_KodraCommandLog(1, commands, 8), 1u);
  EXPECT_EQ(commands[0], 0xC000);

  // The second command finds the handshake bit set and writes no reset.
  NvBench_ClearLog();
  ASSERT_EQ(kodra.ActiveBoard(1), 0);
  ASSERT_EQ(kodra.SetChannelConfig(2, 4), 0);
  EXPECT_EQ(CountWrites(AccessLog(), b.bar2, 0xFFFF), 0);
}

TEST_F(KodraTest, DriverInitOpensBothHandlesOnceAndCloseReleasesThem) {
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  NvBenchOpen open{};
  ASSERT_TRUE(NvBench_LastOpen(&open));
  EXPECT_STREQ(open.path, "\\\\.\\tolvex");
  EXPECT_EQ(open.access, DWORD(GENERIC_READ));
  EXPECT_EQ(open.share, 0u);
  EXPECT_EQ(open.disposition, DWORD(OPEN_EXISTING));
  EXPECT_EQ(open.attributes, DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(NvBench_OpenCount(NVB_KODRA), 1u);
  EXPECT_EQ(NvBench_OpenHandleCount(), 2u);
  EXPECT_EQ(NvBench_OpenListCount(), 0u);

  ASSERT_EQ(kodra.DriverInit(&count), 0);  // a second initialisation replaces the handles
  EXPECT_EQ(NvBench_OpenHandleCount(), 2u);
  kodra.DriverClose();
  EXPECT_EQ(NvBench_OpenHandleCount(), 0u);
  EXPECT_EQ(NvBench_RequestLogSize(), 0u);  // the family sends no kernel request
}

TEST_F(KodraTest, DriverInitFailsWithOneWhenAHandleCannotBeOpened) {
  struct Case {
    const char* name;
    void (*arrange)();
    DWORD consoleLines;
  };
  const Case cases[] = {
      {"no class list", [] { NvBench_SetInterfaceFault(NVB_KODRA, NVB_FAIL_LIST, 1); }, 1},
      {"no interface", [] { NvBench_SetInterfaceCount(NVB_KODRA, 0); }, 1},
      {"path not openable", [] { NvBench_SetInterfaceFault(NVB_KODRA, NVB_FAIL_OPEN, 1); }, 0},
      {"no kernel device", [] { NvBench_SetTolvexPresent(0); }, 0},
  };
  for (const Case& c : cases) {
    NvBench_Reset();
    LoadBenchIni(kTwoBoards);
    c.arrange();
    ASSERT_TRUE(kodra.Load());
    WORD count = 77;
    EXPECT_EQ(kodra.DriverInit(&count), 1) << c.name;
    EXPECT_EQ(count, 77) << c.name;
    EXPECT_EQ(NvBench_OpenHandleCount(), 0u) << c.name;
    EXPECT_EQ(NvBench_OpenListCount(), 0u) << c.name;
    EXPECT_EQ(NvBench_ConsoleLineCount(), c.consoleLines) << c.name;
    EXPECT_EQ(AccessLog().size(), 0u) << c.name;
  }
}

TEST_F(KodraTest, NoBoardGivesElevenAndTouchesNoBoardPort) {
  NvBench_AddPciFunction(0, 5, 0, 0x8086, 0x1234);
  LoadLibrary();
  WORD count = 9;
  EXPECT_EQ(kodra.DriverInit(&count), 11);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(AccessLog(0xCF8, 0xCFF).size(), AccessLog().size());
  EXPECT_EQ(kodra.ActiveBoard(0), 19);
}

TEST_F(KodraTest, MoreThanSixteenBoardsFillTheTableAndNoMore) {
  for (BYTE slot = 0; slot < 18; ++slot) {
    NvBenchKodraConfig config{};
    config.bus = BYTE(slot / 8);
    config.device = BYTE(slot % 8);
    ASSERT_EQ(NvBench_AddKodraBoard(&config), slot);
  }
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  EXPECT_EQ(count, 16);
  Bars got{}, want = BenchBars(15);
  ASSERT_EQ(kodra.GetConfigAddressSpace(15, &got.bar1, &got.bar2, &got.bar3, &got.bar4), 0);
  EXPECT_EQ(got.bar1, want.bar1);
  EXPECT_EQ(got.bar4, want.bar4);
  Bars last = BenchBars(16);
  EXPECT_TRUE(AccessLog(last.bar1, WORD(last.bar4 + 7)).empty());
}

TEST_F(KodraTest, PolledValuesMatchTheSignalWithinOneCode) {
  struct Case {
    WORD board, channel, code;
    double volts, fullScale;
  };
  const Case cases[] = {
      {0, 0, 0, 1.25, 5},   {0, 1, 4, -3.3, 10}, {0, 2, 3, 0.3, 0.625}, {0, 7, 8, 8.6, 5},
      {1, 0, 0, 4.4, 5},    {1, 31, 4, -9.1, 10}, {0, 0, 9, 1.25, 2.5},
  };
  LoadBenchIni(kTwoBoards);
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  for (const Case& c : cases) {
    ASSERT_EQ(kodra.ActiveBoard(c.board), 0);
    ASSERT_EQ(kodra.SetChannelConfig(c.channel, c.code), 0);
    float volts = -100;
    ASSERT_EQ(kodra.AdPolling(&volts), 0);
    EXPECT_NEAR(volts, c.volts, c.fullScale / 2048) << "board " << c.board << " channel " << c.channel;
  }
}

TEST_F(KodraTest, PolledConversionWritesTheRegisterSequence) {
  InitAndSelect(0);
  Bars a = BenchBars(0);
  ASSERT_EQ(kodra.SetChannelConfig(1, 4), 0);
  NvBench_ClearLog();
  float volts = 0;
  ASSERT_EQ(kodra.AdPolling(&volts), 0);
  WORD raw = NvBench_KodraExpectedRaw(0, 1, 4);
  std::vector<Access> expected = {
      {'W', a.bar2, 16, 0x2000}, {'W', a.bar2, 16, 0xA000}, {'W', WORD(a.bar2 + 4), 16, 0xFFFF},
      {'R', a.bar2, 16, 0x64},   {'R', a.bar4, 16, raw},
  };
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
}

TEST_F(KodraTest, ChannelConfigurationSendsItsCommandAndSetsTheScale) {
  InitAndSelect(0);
  NvBenchSignal signal{};
  signal.kind = NVB_SIGNAL_CODE;
  signal.code = 2048 + 1024;
  NvBench_KodraSetSignal(0, 3, &signal);
  ASSERT_EQ(kodra.SetChannelConfig(3, 17), 0);
  WORD commands[8];
  DWORD n = NvBench_KodraCommandLog(0, commands, 8);
  ASSERT_GE(n, 1u);
  EXPECT_EQ(commands[n - 1], 0x8443);
  Bars a = BenchBars(0);
  EXPECT_EQ(CountWrites(AccessLog(), a.bar2, 0x8443), 1);
  EXPECT_EQ(CountWrites(AccessLog(), a.bar2, 0xA443), 1);
  float volts = 0;
  ASSERT_EQ(kodra.AdPolling(&volts), 0);
  EXPECT_NEAR(volts, 0.25, 1e-6);  // 1024 codes of the ±0.5 V scale
}

TEST_F(KodraTest, RawSamplesConvertByTheRangeTable) {
  struct Case {
    WORD code, raw;
    double volts;
  };
  const Case cases[] = {
      {8, 4095, 9.9976}, {0, 4095, 4.9976}, {4, 0, -10.0},    {0, 2048, 0.0},   {1, 0, -2.5},
      {11, 2048, 0.625}, {16, 4095, 4.9976}, {18, 1024, -0.025}, {19, 0, -0.005}, {20, 0, -10.0},
      {23, 3072, 0.005}, {24, 2048, 5.0},   {27, 4095, 0.0099976}, {12, 4095, 0.0}, {15, 100, 0.0},
  };
  const char* const kJunkBoard = R"(
[Interfaces]
Kodra=1
[Board junk]
Bus=0
Device=1
HighBits=0xF000
)";
  LoadBenchIni(kJunkBoard);
  LoadLibrary();
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  ASSERT_EQ(kodra.ActiveBoard(0), 0);
  for (const Case& c : cases) {
    NvBenchSignal signal{};
    signal.kind = NVB_SIGNAL_CODE;
    signal.code = c.raw;
    NvBench_KodraSetSignal(0, 5, &signal);
    ASSERT_EQ(kodra.SetChannelConfig(5, c.code), 0);
    float volts = -100;
    ASSERT_EQ(kodra.AdPolling(&volts), 0);
    EXPECT_NEAR(volts, c.volts, 1e-4) << "code " << c.code << " raw " << c.raw;
  }
}

TEST_F(KodraTest, HandshakeFaultsGiveThreeAtTheFirstFailingWait) {
  struct Case {
    int fault;
    std::vector<DWORD> writes;  // the writes before the wait that fails
    int statusReads;
  };
  // Board 0 has had no command yet, so its handshake bit is clear and the reset comes first.
  // Never sets: the reset's wait fails. Never clears: the wait after the command fails.
  // Each wait reads once and at most 0x7FFE more times.
  const Case cases[] = {
      {NVB_KODRA_HANDSHAKE_NEVER_SETS, {0xFFFF}, 1 + 0x7FFF},
      {NVB_KODRA_HANDSHAKE_NEVER_CLEARS, {0xFFFF, 0x8400}, 1 + 1 + 0x7FFF},
  };
  for (const Case& c : cases) {
    NvBench_Reset();
    InitAndSelect(0);
    Bars a = BenchBars(0);
    NvBench_KodraSetFault(0, c.fault, 1);
    NvBench_ClearLog();
    EXPECT_EQ(kodra.SetChannelConfig(0, 0), 3) << c.fault;
    std::vector<NvBenchAccess> log = AccessLog();
    std::vector<DWORD> writes;
    for (const NvBenchAccess& access : log)
      if (access.direction == NVB_WRITE) writes.push_back(access.value);
    EXPECT_EQ(writes, c.writes) << c.fault;
    EXPECT_EQ(CountReads(log, a.bar2), c.statusReads) << c.fault;
    EXPECT_EQ(log.back().direction, NVB_READ) << c.fault;
  }
}

TEST_F(KodraTest, HandshakeNeverSettingFailsDriverInitWithThree) {
  LoadBenchIni(kTwoBoards);
  NvBench_KodraSetFault(1, NVB_KODRA_HANDSHAKE_NEVER_SETS, 1);
  LoadLibrary();
  WORD count = 0;
  EXPECT_EQ(kodra.DriverInit(&count), 3);
  EXPECT_EQ(count, 2);
}

TEST_F(KodraTest, SlowHandshakeStillCompletes) {
  InitAndSelect(0);
  NvBench_KodraSetFault(0, NVB_KODRA_HANDSHAKE_DELAY, 500);
  EXPECT_EQ(kodra.SetChannelConfig(4, 2), 0);
  WORD commands[8];
  DWORD n = NvBench_KodraCommandLog(0, commands, 8);
  EXPECT_EQ(commands[n - 1], 0x8484);
}

TEST_F(KodraTest, ConversionThatNeverFinishesGivesNine) {
  InitAndSelect(0);
  NvBench_KodraSetFault(0, NVB_KODRA_CONVERSION_NEVER_FINISHES, 1);
  NvBench_ClearLog();
  float volts = 42;
  EXPECT_EQ(kodra.AdPolling(&volts), 9);
  EXPECT_EQ(volts, 42);
  EXPECT_EQ(CountReads(AccessLog(), BenchBars(0).bar2), 0xFFFB);
  float buffer[3] = {7, 7, 7};
  EXPECT_EQ(kodra.AdsPolling(buffer, 3), 9);
  EXPECT_EQ(buffer[0], 7);
}

TEST_F(KodraTest, BlocksKeepTheSamplesBeforeATimeOut) {
  InitAndSelect(0);
  ASSERT_EQ(kodra.SetChannelConfig(1, 4), 0);
  NvBench_KodraSetFault(0, NVB_KODRA_CONVERSIONS_STOP_AFTER, 2);
  float polled[4] = {7, 7, 7, 7};
  EXPECT_EQ(kodra.AdsPolling(polled, 4), 9);
  EXPECT_NEAR(polled[0], -3.3, 10.0 / 2048);
  EXPECT_NEAR(polled[1], -3.3, 10.0 / 2048);
  EXPECT_EQ(polled[2], 7);

  NvBench_KodraSetFault(0, NVB_KODRA_CONVERSIONS_STOP_AFTER, 3);
  float paced[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(kodra.AdsPacer(paced, 5, 80), 9);
  EXPECT_NEAR(paced[2], -3.3, 10.0 / 2048);
  EXPECT_EQ(paced[3], 7);
}

TEST_F(KodraTest, SlowConversionIsWaitedFor) {
  InitAndSelect(0);
  NvBench_KodraSetFault(0, NVB_KODRA_CONVERSION_DELAY, 1000);
  float volts = 0;
  ASSERT_EQ(kodra.SetChannelConfig(0, 0), 0);
  ASSERT_EQ(kodra.AdPolling(&volts), 0);
  EXPECT_NEAR(volts, 1.25, 5.0 / 2048);
}

TEST_F(KodraTest, PolledBlockClearsTheFifoOnceAndConvertsEverySample) {
  InitAndSelect(0);
  Bars a = BenchBars(0);
  ASSERT_EQ(kodra.SetChannelConfig(7, 8), 0);
  NvBench_ClearLog();
  float buffer[6] = {};
  ASSERT_EQ(kodra.AdsPolling(buffer, 6), 0);
  for (float volts : buffer) EXPECT_NEAR(volts, 8.6, 5.0 / 2048);
  std::vector<NvBenchAccess> log = AccessLog();
  EXPECT_EQ(CountWrites(log, a.bar2, 0xA000), 1);
  EXPECT_EQ(CountWrites(log, WORD(a.bar2 + 4), 0xFFFF), 6);
  EXPECT_EQ(CountReads(log, a.bar4), 6);
}

TEST_F(KodraTest, PacedBlockLoadsThePacerAndLeavesItRunning) {
  InitAndSelect(1);
  Bars b = BenchBars(1);
  ASSERT_EQ(kodra.SetChannelConfig(0, 0), 0);
  NvBench_ClearLog();
  float buffer[8] = {};
  ASSERT_EQ(kodra.AdsPacer(buffer, 8, 800), 0);  // 100 µs per sample at 8 MHz
  for (float volts : buffer) EXPECT_NEAR(volts, 4.4, 5.0 / 2048);
  std::vector<Access> head = Simplify(AccessLog(b.bar1, WORD(b.bar1 + 0xF)));
  std::vector<Access> expected = {
      {'W', WORD(b.bar1 + 0xC), 16, 0x34}, {'W', b.bar1, 16, 0x20}, {'W', b.bar1, 16, 0x03}};
  EXPECT_EQ(head, expected) << Describe(head);
  EXPECT_EQ(CountWrites(AccessLog(), b.bar2, 0xA000), 1);
  DWORD before = NvBench_KodraFifoLevel(1);
  NvBench_AdvanceNs(1000000);
  EXPECT_GE(NvBench_KodraFifoLevel(1), before + 9);
}

TEST_F(KodraTest, FifoOverflowsWhenNotReadInTime) {
  InitAndSelect(1);
  ASSERT_EQ(kodra.SetChannelConfig(0, 0), 0);
  float buffer[2] = {};
  ASSERT_EQ(kodra.AdsPacer(buffer, 2, 80), 0);  // 10 µs per sample into a 1024-word FIFO
  NvBench_AdvanceNs(20000000);
  EXPECT_EQ(NvBench_KodraStatus(1) & 0x60, 0x20);
  // The single-conversion wait tests bit 5 alone, which the overflow state sets too: the next
  // polled read clears the FIFO first and converts as usual.
  float volts = 0;
  ASSERT_EQ(kodra.AdPolling(&volts), 0);
  EXPECT_NEAR(volts, 4.4, 5.0 / 2048);
}

TEST_F(KodraTest, OverflowAtSampleKIsSeenAsASampleByThePolledBlock) {
  InitAndSelect(0);
  ASSERT_EQ(kodra.SetChannelConfig(0, 0), 0);
  NvBench_KodraSetFault(0, NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, 3);
  float buffer[5] = {};
  ASSERT_EQ(kodra.AdsPolling(buffer, 5), 0);
  EXPECT_NEAR(buffer[0], 1.25, 5.0 / 2048);
  EXPECT_NEAR(buffer[1], 1.25, 5.0 / 2048);
  for (int i = 2; i < 5; ++i) EXPECT_NEAR(buffer[i], -5.0, 1e-6) << i;  // the empty FIFO reads 0
  EXPECT_EQ(NvBench_KodraStatus(0) & 0x60, 0x20);
}

TEST_F(KodraTest, DaWritesTheWholeWordAndTheBenchReadsItBack) {
  InitAndSelect(1);
  Bars b = BenchBars(1);
  ASSERT_EQ(kodra.Da(0, 0xABCD), 0);
  ASSERT_EQ(kodra.Da(1, 0x0123), 0);
  std::vector<Access> expected = {{'W', b.bar4, 16, 0xABCD}, {'W', WORD(b.bar4 + 4), 16, 0x0123}};
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
  EXPECT_EQ(NvBench_KodraReadDa(1, 0), 0xABCD);
  EXPECT_EQ(NvBench_KodraReadDa(1, 1), 0x0123);
  NvBench_ClearLog();
  EXPECT_EQ(kodra.Da(2, 100), 13);
  EXPECT_EQ(NvBench_LogSize(), 0u);
  EXPECT_EQ(NvBench_KodraReadDa(0, 0), 0);
}

TEST_F(KodraTest, DigitalPortReadsAndWrites) {
  InitAndSelect(0);
  Bars a = BenchBars(0);
  ASSERT_EQ(kodra.Do(0x5AA5), 0);
  EXPECT_EQ(NvBench_KodraReadDo(0), 0x5AA5);
  NvBench_KodraSetDi(0, 0x1357);
  WORD value = 0;
  ASSERT_EQ(kodra.Di(&value), 0);
  EXPECT_EQ(value, 0x1357);
  std::vector<Access> expected = {{'W', a.bar3, 16, 0x5AA5}, {'R', a.bar3, 16, 0x1357}};
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
}

TEST_F(KodraTest, RawCounterEntryPointsUseByteAccesses) {
  InitAndSelect(1);
  Bars b = BenchBars(1);
  kodra.SetCounter(b.bar1, 1, 2, 0x1234);
  std::vector<Access> expected = {
      {'W', WORD(b.bar1 + 0xC), 8, 0x74}, {'W', WORD(b.bar1 + 4), 8, 0x34}, {'W', WORD(b.bar1 + 4), 8, 0x12}};
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);

  // Mode 0 counts down 8 clocks per microsecond; each port access takes one bench microsecond.
  kodra.SetCounterA(2, 0, 1000);
  NvBench_ClearLog();
  WORD count = kodra.ReadCounterA(2, 0);
  EXPECT_EQ(count, 1000 - 8);
  expected = {{'W', WORD(b.bar1 + 0xC), 8, 0x80}, {'R', WORD(b.bar1 + 8), 8, 0xE0}, {'R', WORD(b.bar1 + 8), 8, 0x03}};
  got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
  EXPECT_EQ(kodra.ReadCounter(b.bar1, 1, 2), 0x1234 - 7 * 8);  // seven accesses since its load
}

TEST_F(KodraTest, RawPortEntryPointsAccessTheNamedWidth) {
  InitAndSelect(0);
  kodra.OutputWord(0x300, 0xBEEF);
  kodra.OutputByte(0x302, 0x7F);
  EXPECT_EQ(kodra.InputWord(0x300), 0xFFFF);  // nothing answers there
  EXPECT_EQ(kodra.InputByte(0x301), 0x00FF);
  std::vector<Access> expected = {
      {'W', 0x300, 16, 0xBEEF}, {'W', 0x302, 8, 0x7F}, {'R', 0x300, 16, 0xFFFF}, {'R', 0x301, 8, 0xFF}};
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);
  WORD di = BenchBars(0).bar3;
  EXPECT_EQ(kodra.InputWord(di), 0xA55A);
}

TEST_F(KodraTest, VersionsAndTestEntryPoints) {
  LoadLibrary();
  EXPECT_EQ(kodra.GetDllVersion(), 0x201);
  WORD version = 0;
  EXPECT_EQ(kodra.GetDriverVersion(&version), 0);
  EXPECT_EQ(version, 0x210);
  EXPECT_EQ(NvBench_RequestLogSize(), 0u);
  EXPECT_EQ(kodra.ShortSub2(3, 5), -2);
  EXPECT_EQ(kodra.ShortSub2(-32768, 1), 32767);
  EXPECT_FLOAT_EQ(kodra.FloatSub2(1.5f, 0.25f), 1.25f);
  EXPECT_EQ(NvBench_LogSize(), 0u);
}

TEST_F(KodraTest, MemoryEntryPoints) {
  LoadLibrary();
  DWORD totalPhys = 0, availPhys = 0, totalPage = 0, availPage = 0, totalVirtual = 0, availVirtual = 0;
  EXPECT_EQ(kodra.MemoryStatus(&totalPhys, &availPhys, &totalPage, &availPage, &totalVirtual, &availVirtual), 0);
  EXPECT_GT(totalPhys, 0u);
  EXPECT_GT(totalVirtual, 0u);

  HGLOBAL block = nullptr;
  ASSERT_EQ(kodra.AllocateMemory(&block, 12345, 64), 0);
  ASSERT_NE(block, nullptr);
  auto* words = static_cast<WORD*>(GlobalLock(block));  // a second lock: the first one is still held
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 1);
  for (int i = 2; i < 32; ++i) EXPECT_EQ(words[i], 0) << i;
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  GlobalUnlock(block);
  EXPECT_EQ(kodra.FreeMemory(block), 0);

  // Blocks smaller than the two words get only what fits.
  for (DWORD bytes : {1u, 2u, 3u}) {
    ASSERT_EQ(kodra.AllocateMemory(&block, 0, bytes), 0) << bytes;
    EXPECT_EQ(kodra.FreeMemory(block), 0);
  }

  block = reinterpret_cast<HGLOBAL>(1);
  EXPECT_EQ(kodra.AllocateMemory(&block, 0, 0xFFFFFF00u), 25);
  EXPECT_EQ(block, nullptr);
}

TEST_F(KodraTest, RescanKeepsTheSelectedBoard) {
  InitAndSelect(0);
  WORD count = 0;
  ASSERT_EQ(kodra.DriverInit(&count), 0);
  EXPECT_EQ(kodra.WhichBoardActive(), 0);
  WORD value = 0;
  ASSERT_EQ(kodra.Di(&value), 0);
  EXPECT_EQ(value, 0xA55A);
}

}  // namespace
