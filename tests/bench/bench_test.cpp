// The bench on its own: I/O space, PCI configuration space, the 8254, the Kodra board's
// command register and FIFO, and its INI file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "hardware_seam.h"
#include "norvak_bench.h"
#include "timer8254.h"

namespace {

const HardwareSeam& Seam() {
  static const HardwareSeam* seam = [] {
    HMODULE bench = GetModuleHandleA(NORVAK_BENCH_MODULE_NAME);
    auto get = reinterpret_cast<GetHardwareSeamFn>(
        reinterpret_cast<void*>(GetProcAddress(bench, NORVAK_BENCH_SEAM_EXPORT)));
    return get();
  }();
  return *seam;
}

std::string LoadIni(const std::string& text) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + std::to_string(GetCurrentProcessId()) + "_bench_test.ini";
  std::ofstream(path) << text;
  char error[256] = "";
  int result = NvBench_LoadConfig(path.c_str(), error, sizeof error);
  DeleteFileA(path.c_str());
  return result == 0 ? "" : error[0] != '\0' ? error : "failed";
}

class BenchTest : public ::testing::Test {
 protected:
  void SetUp() override { NvBench_Reset(); }
};

TEST_F(BenchTest, UnclaimedPortsReadAllOnesIgnoreWritesAndAreLogged) {
  const HardwareSeam& hw = Seam();
  hw.out16(0x200, 0x1234);
  EXPECT_EQ(hw.in8(0x200), 0xFF);
  EXPECT_EQ(hw.in16(0x200), 0xFFFF);
  EXPECT_EQ(hw.in32(0x200), 0xFFFFFFFFu);
  NvBenchAccess log[8];
  ASSERT_EQ(NvBench_ReadLog(0, log, 8), 4u);
  EXPECT_EQ(log[0].direction, NVB_WRITE);
  EXPECT_EQ(log[0].value, 0x1234u);
  EXPECT_EQ(log[0].width, 16);
  EXPECT_EQ(log[3].width, 32);
  EXPECT_EQ(log[3].sequence, log[0].sequence + 3);
  EXPECT_EQ(log[2].threadId, GetCurrentThreadId());
  EXPECT_EQ(NvBench_NowNs(), 4000u);  // one microsecond per access
}

DWORD WINAPI ReadPort300(LPVOID result) {
  *static_cast<DWORD*>(result) = Seam().in16(0x300);
  return 0;
}

TEST_F(BenchTest, BlockedPortReadWaitsUntilReleased) {
  NvBench_BlockPortReads(0x300, 1);
  DWORD value = 0;
  HANDLE reader = CreateThread(nullptr, 0, ReadPort300, &value, 0, nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(WaitForSingleObject(reader, 200), DWORD(WAIT_TIMEOUT));
  Seam().out16(0x300, 1);  // writes pass
  NvBench_BlockPortReads(0x300, 0);
  EXPECT_EQ(WaitForSingleObject(reader, 10000), DWORD(WAIT_OBJECT_0));
  EXPECT_EQ(value, 0xFFFFu);
  CloseHandle(reader);
}

TEST_F(BenchTest, PciConfigurationSpaceAnswersPlacedFunctionsOnly) {
  const HardwareSeam& hw = Seam();
  ASSERT_EQ(NvBench_AddPciFunction(20, 4, 3, 0x10EE, 0x7021), 0);
  EXPECT_EQ(NvBench_AddPciFunction(20, 4, 3, 0x1111, 0x2222), -1);  // slot taken
  hw.out32(0xCF8, 0x80142300u);                                      // bus 20, device 4, function 3
  EXPECT_EQ(hw.in32(0xCF8), 0x80142300u);
  EXPECT_EQ(hw.in32(0xCFC), 0x702110EEu);
  EXPECT_EQ(hw.in16(0xCFE), 0x7021);
  EXPECT_EQ(hw.in8(0xCFD), 0x10);
  hw.out32(0xCF8, 0x00142300u);  // enable bit clear
  EXPECT_EQ(hw.in32(0xCFC), 0xFFFFFFFFu);
  hw.out32(0xCF8, 0x80142200u);  // function 2: absent
  EXPECT_EQ(hw.in16(0xCFC), 0xFFFF);
}

TEST(Timer8254Test, CountersLoadLatchAndRun) {
  bench::Timer8254 timer(8000000);  // 125 ns per clock
  // Counter 0, mode 2, low then high byte: a period of 800 clocks = 100 µs.
  timer.WriteControl(0x34, 0);
  timer.WriteCounter(0, 0x20, 0);
  EXPECT_EQ(timer.PeriodsSinceLoad(0, 1000000), 0u);  // not loaded until the high byte
  timer.WriteCounter(0, 0x03, 1000);
  EXPECT_EQ(timer.PeriodsSinceLoad(0, 1000 + 250000), 2u);
  EXPECT_EQ(timer.PeriodTimeNs(0, 3), 1000u + 300000u);
  // A count of 1 stops a periodic counter.
  timer.WriteControl(0x34, 0);
  timer.WriteCounter(0, 1, 0);
  timer.WriteCounter(0, 0, 0);
  EXPECT_EQ(timer.PeriodsSinceLoad(0, 5000000), 0u);

  // Counter 2, mode 0: counts down, OUT high at the terminal count, keeps wrapping below 0.
  timer.WriteControl(0xB0, 0);
  timer.WriteCounter(2, 100, 0);
  timer.WriteCounter(2, 0, 0);
  EXPECT_FALSE(timer.Output(2, 99 * 125));
  EXPECT_TRUE(timer.Output(2, 100 * 125));
  timer.WriteControl(0x80, 101 * 125);  // latch
  EXPECT_EQ(timer.ReadCounter(2, 500 * 125), 0xFF);
  EXPECT_EQ(timer.ReadCounter(2, 500 * 125), 0xFF);  // the latched 0xFFFF, not the running count
  EXPECT_GE(timer.CountNow(2, 200 * 125) >> 8, 0x80);
}

TEST_F(BenchTest, KodraCommandRegisterKeepsHandshakeState) {
  const HardwareSeam& hw = Seam();
  NvBenchKodraConfig config{};
  config.fifoDepth = 4;
  ASSERT_EQ(NvBench_AddKodraBoard(&config), 0);
  WORD bars[4];
  NvBench_KodraGetBars(0, bars);
  const WORD command = bars[1];
  EXPECT_EQ(hw.in16(command) & 0x04, 0);  // handshake not yet reset
  hw.out16(command, 0xE000);              // bit 13 set while idle: a mode word
  hw.out16(command, 0xFFFF);
  EXPECT_EQ(hw.in16(command) & 0x04, 0x04);
  hw.out16(command, 0xC000);  // latched: the bit clears
  EXPECT_EQ(hw.in16(command) & 0x04, 0);
  hw.out16(command, 0xE000);  // the same word now completes the command
  EXPECT_EQ(hw.in16(command) & 0x04, 0x04);
  for (WORD word : {0xD000 | 1 << 6 | 1, 0xD000 | 2}) {  // scan list: channel 1 code 1, channel 2 code 0
    hw.out16(command, word);
    hw.out16(command, word | 0x2000);
  }
  hw.out16(command, 0xD400);
  hw.out16(command, 0xF400);
  WORD log[8];
  ASSERT_EQ(NvBench_KodraCommandLog(0, log, 8), 4u);
  EXPECT_EQ(log[0], 0xC000);
  EXPECT_EQ(log[1], 0xD041);
  EXPECT_EQ(log[3], 0xD400);
  ASSERT_EQ(NvBench_KodraDirectWordLog(0, log, 8), 1u);
  EXPECT_EQ(log[0], 0xE000);

  // The list is scanned on each manual pacer tick; the default signal shows channel and sequence.
  NvBench_KodraSetManualPacer(0, 1);
  NvBench_KodraPacerTicks(0, 3);
  EXPECT_EQ(hw.in16(command) & 0x60, 0x60);
  EXPECT_EQ(hw.in16(bars[3]), 1 << 7 | 0);
  EXPECT_EQ(hw.in16(bars[3]), 2 << 7 | 0);
  EXPECT_EQ(hw.in16(bars[3]), 1 << 7 | 1);
  EXPECT_EQ(hw.in16(command) & 0x60, 0);
  EXPECT_EQ(hw.in16(bars[3]), 0);  // an empty FIFO reads 0

  // Five conversions into four places: the overflow stays latched until the FIFO is cleared.
  NvBench_KodraPacerTicks(0, 5);
  EXPECT_EQ(hw.in16(command) & 0x60, 0x20);
  hw.out16(command, 0x2000);
  hw.out16(command, 0xA000);
  EXPECT_EQ(hw.in16(command) & 0x60, 0);
  EXPECT_EQ(NvBench_KodraFifoLevel(0), 0u);
}

DWORD WINAPI TouchDigitalPort(LPVOID port) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  Seam().in16(WORD(reinterpret_cast<UINT_PTR>(port)));
  return 0;
}

TEST_F(BenchTest, BoardNotesThePriorityOfTheThreadThatTouchesIt) {
  NvBenchKodraConfig config{};
  ASSERT_EQ(NvBench_AddKodraBoard(&config), 0);
  WORD bars[4];
  NvBench_KodraGetBars(0, bars);
  Seam().in16(bars[2]);
  EXPECT_EQ(NvBench_KodraLastThreadPriority(0), GetThreadPriority(GetCurrentThread()));
  HANDLE thread = CreateThread(nullptr, 0, TouchDigitalPort, reinterpret_cast<LPVOID>(UINT_PTR(bars[2])), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), DWORD(WAIT_OBJECT_0));
  CloseHandle(thread);
  EXPECT_EQ(NvBench_KodraLastThreadPriority(0), THREAD_PRIORITY_HIGHEST);
}

TEST_F(BenchTest, SilentBoardDoesNotAnswer) {
  NvBenchKodraConfig config{};
  ASSERT_EQ(NvBench_AddKodraBoard(&config), 0);
  WORD bars[4];
  NvBench_KodraGetBars(0, bars);
  NvBench_KodraSetFault(0, NVB_KODRA_SILENT, 1);
  Seam().out16(bars[2], 0x1234);
  EXPECT_EQ(Seam().in16(bars[2]), 0xFFFF);
  EXPECT_EQ(NvBench_KodraReadDo(0), 0);
}

TEST_F(BenchTest, IniPlacesBoardsAndRejectsWhatCannotBe) {
  EXPECT_EQ(LoadIni("[Board a]\nBus=0\nDevice=2\nChannel3=dc 2.5\n[Board b]\nBus=0\nDevice=3\nGain=high\nChannel0=dc 0.25\n"), "");
  EXPECT_EQ(NvBench_KodraBoardCount(), 2);
  EXPECT_EQ(NvBench_KodraExpectedRaw(0, 3, 0), 2048 + 1024);
  EXPECT_EQ(NvBench_KodraExpectedRaw(1, 0, 1), 2048 + 1024);  // ±0.5 V on a high-gain board

  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"bad number", "[Board a]\nBus=zero\n"},
      {"bad signal", "[Board a]\nChannel0=square 1\n"},
      {"unknown section", "[Boards]\n[Table]\n"},
      {"taken slot", "[Board a]\nDevice=1\n[Board b]\nDevice=1\n"},
      {"overlapping ranges", "[Board a]\nDevice=1\nBar3=0x300\n[Board b]\nDevice=2\nBar4=0x300\n"},
      {"bad clock", "[Bench]\nClock=fast\n"},
      {"line outside a section", "Bus=1\n"},
  };
  for (const Case& c : cases) {
    NvBench_Reset();
    EXPECT_NE(LoadIni(c.text), "") << c.name;
  }
  NvBench_Reset();
  EXPECT_NE(NvBench_LoadConfig("C:\\no such folder\\bench.ini", nullptr, 0), 0);
}

TEST_F(BenchTest, ExampleIniLoads) {
  char error[256] = "";
  ASSERT_EQ(NvBench_LoadConfig("two_kodra_boards.ini", error, sizeof error), 0) << error;
  EXPECT_EQ(NvBench_KodraBoardCount(), 2);
  EXPECT_EQ(NvBench_KodraExpectedRaw(0, 1, 0), 2048 + 512);
  NvBench_Reset();
}

TEST_F(BenchTest, RealTimeClockRuns) {
  EXPECT_EQ(LoadIni("[Bench]\nClock=real\n"), "");
  ULONGLONG before = NvBench_NowNs();
  Sleep(20);
  EXPECT_GT(NvBench_NowNs(), before);
  NvBench_AdvanceNs(1000000000000ull);  // ignored in real time
  EXPECT_LT(NvBench_NowNs(), before + 100000000000ull);
}

}  // namespace
