// The whole analog-input chain as the host runs it: the stand-in host loads Brelix.dll from a
// folder of its own, with Brelix.INI configuring one NV-104H (or NV-102H) in hardware mode, and
// the bench (loaded first) standing in for the machine. A measurement runs through the board
// library's scan thread, the hooks, the engine and the input ring; the volts the host reads are
// the bench's levels within one code, in scan order, with no scan lost over many blocks and a
// wrap of the ring.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host.h"
#include "norvak_bench.h"
#include "temp_folder.h"

namespace {

using norvak_test::TempFolder;

constexpr DWORD kDeadlineMs = 10000;

// ---- watchdog: a dialog the driver opens fails the test instead of hanging it ----

std::string WindowText(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM param) {
  const std::string text = WindowText(child);
  if (!text.empty()) *reinterpret_cast<std::string*>(param) += " | " + text;
  return TRUE;
}

class DialogWatchdog {
 public:
  DialogWatchdog() {
    // The first window call of the process sets up the display driver: done here, not on the
    // watchdog thread while another thread is loading libraries.
    EnumWindows(CloseOwnDialog, reinterpret_cast<LPARAM>(this));
    thread_ = std::thread([this] { Watch(); });
  }
  ~DialogWatchdog() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  static BOOL CALLBACK CloseOwnDialog(HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char type[64] = "";
    GetClassNameA(window, type, sizeof type);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || std::strcmp(type, "#32770") != 0)
      return TRUE;
    auto* self = reinterpret_cast<DialogWatchdog*>(param);
    std::string text = WindowText(window);
    EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&text));
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->seen_.push_back(text);
    }
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  void Watch() {
    while (!stop_) {
      EnumWindows(CloseOwnDialog, reinterpret_cast<LPARAM>(this));
      Sleep(100);
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> seen_;
  std::thread thread_;
};

// ---- the configuration ----

struct ChannelLevel {
  int channel;
  double volts;
};
// Distinct levels, so a value in the wrong scan position shows; the last channel carries the
// bench's counting pattern (one code up per scan, 128 codes a cycle), so a lost scan shows.
const ChannelLevel kLevels[] = {{1, 1.25}, {4, -2.5}, {9, 7.5}};
constexpr int kPatternChannel = 12;
constexpr size_t kLevelChannels = sizeof kLevels / sizeof kLevels[0];
constexpr size_t kUsed = kLevelChannels + 1;
constexpr int kPatternCycle = 128;
constexpr double kRangeLow = -10.0, kRangeHigh = 10.0;  // range set 1, gain 1
constexpr double kCodes = 4096.0;                        // 12-bit board
constexpr double kRate = 3000.0;                         // all channels together
constexpr uint32_t kScansPerBlock = 64;
constexpr uint32_t kHostBlockWords = kScansPerBlock * kUsed * 2;  // f32 values, two words each
constexpr uint32_t kRingWords = kHostBlockWords * 16;
constexpr int kHostBlocks = 24;  // the ring wraps once

// A board of the family on the bench and the catalogue model the driver configures for it.
struct ChainBoard {
  const char* name;
  const char* library;
  int catalogue_index;
  bool placed_by_file;  // the bench's file places Kodra boards only; Lumet ones are added by call
};
const ChainBoard kBoards[] = {{"NV_104H", "Kodra_D.DLL", 9, true}, {"NV_102H", "Lumet_D.DLL", 3, false}};

std::string BenchIni(const ChainBoard& board) {
  std::string text = "[Bench]\nClock=real\nPorts=routed\nTolvex=1\n[Interfaces]\n";
  if (!board.placed_by_file) return text + "Lumet=1\n";
  text += "Kodra=1\n[Board only]\nFamily=Kodra\nBus=0\nDevice=3\n";
  for (const ChannelLevel& level : kLevels)
    text += "Channel" + std::to_string(level.channel) + "=dc " + std::to_string(level.volts) + "\n";
  return text + "Channel" + std::to_string(kPatternChannel) + "=pattern\n";
}

// One board, ID 0, scan mode, single-ended, range set 1; the engine runs on its own thread.
std::string DriverIni(const ChainBoard& board) {
  return "[General]\nDriverMode=0\nDriverModeInit=0\nNumInstalledBoards=1\n"
         "AD MMI Thread=1\nAD Thread Sleep=1\nBoard[0]=" +
         std::to_string(board.catalogue_index) +
         "\nID[0]=0\nMode[0]=0\nAD Config[0]=0\nAD Range[0]=1\n";
}

template <class F>
F BenchEntry(HMODULE bench, const char* name, F) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(bench, name)));
}
#define BENCH_ENTRY(bench, name) BenchEntry(bench, #name, &name)

// The Lumet board with the same signals as the file gives the Kodra one.
bool AddLumetBoard(HMODULE bench) {
  auto add = BENCH_ENTRY(bench, NvBench_AddLumetBoard);
  auto set_signal = BENCH_ENTRY(bench, NvBench_KodraSetSignal);
  if (add == nullptr || set_signal == nullptr) return false;
  NvBenchKodraConfig config{};
  config.device = 3;
  const int index = add(&config);
  if (index < 0) return false;
  for (const ChannelLevel& level : kLevels) {
    NvBenchSignal dc{};
    dc.kind = NVB_SIGNAL_DC;
    dc.volts = level.volts;
    if (set_signal(index, level.channel, &dc) != 0) return false;
  }
  NvBenchSignal pattern{};
  pattern.kind = NVB_SIGNAL_PATTERN;
  return set_signal(index, kPatternChannel, &pattern) == 0;
}

template <class Condition>
bool WaitFor(Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kDeadlineMs) return false;
    Sleep(5);
  }
  return true;
}

class AnalogInputChain : public ::testing::TestWithParam<ChainBoard> {};

TEST_P(AnalogInputChain, HostRingHoldsTheBenchLevelsInScanOrder) {
  const ChainBoard& board = GetParam();
  TempFolder folder;
  for (const char* file : {"Brelix.dll", board.library, "Pivlib.dll", "NorvakBench.dll"})
    ASSERT_TRUE(folder.CopyFromOutput(file)) << file;
  ASSERT_TRUE(folder.WriteFile("bench.ini", BenchIni(board)));
  ASSERT_TRUE(folder.WriteFile("Brelix.INI", DriverIni(board)));

  // The bench first: the board library looks for it at its first hardware access.
  HMODULE bench = LoadLibraryA(folder.PathOf("NorvakBench.dll").c_str());
  ASSERT_NE(bench, nullptr);
  auto load_config = BENCH_ENTRY(bench, NvBench_LoadConfig);
  ASSERT_NE(load_config, nullptr);
  char error[256] = "";
  ASSERT_EQ(load_config(folder.PathOf("bench.ini").c_str(), error, sizeof error), 0) << error;
  if (!board.placed_by_file) {
    ASSERT_TRUE(AddLumetBoard(bench));
  }

  quadrel::Host host;
  ASSERT_TRUE(host.Load(folder.Path()));
  ASSERT_TRUE(host.MissingExports().empty());
  // Armed once the driver is loaded: its window calls must not meet the loader lock.
  DialogWatchdog watchdog;
  const quadrel::DriverExports& drv = host.Driver();
  brelix::HostDeviceInfo* record = host.Record();
  ASSERT_EQ(drv.DRV_InitDevice(record), 1u);

  for (const ChannelLevel& level : kLevels) {
    record->AiUsedMasks[0] = static_cast<uint16_t>(record->AiUsedMasks[0] | 1u << level.channel);
    record->ChannelGains[level.channel].RangeIndex = 0;
  }
  record->AiUsedMasks[0] = static_cast<uint16_t>(record->AiUsedMasks[0] | 1u << kPatternChannel);
  record->SamplingRate = kRate;
  record->HostBlockSize = kHostBlockWords;
  record->InputRingWords = kRingWords;
  record->BlockSizeParameters[0] = 1;  // the host sets the block size
  record->BlockSizeParameters[1] = kScansPerBlock;
  ASSERT_EQ(drv.DRV_SetInputBufferSize(kRingWords), 1u);
  ASSERT_EQ(drv.DRV_TestStruct(), 1u);
  ASSERT_EQ(drv.DRV_StartMeas(), 1u);

  std::vector<float> values;
  bool timely = true;
  for (int block = 0; block < kHostBlocks && timely; ++block) {
    timely = WaitFor([&] { return drv.DRV_GetInputBufStatus() == 1; });
    if (!timely) break;
    const auto* words = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(drv.DRV_GetInputBuf()));
    if (words == nullptr) {
      ADD_FAILURE() << "no ring storage";
      break;
    }
    const size_t first = values.size();
    values.resize(first + kHostBlockWords / 2);
    std::memcpy(&values[first], words, kHostBlockWords * 2);
    EXPECT_EQ(drv.DRV_AdvanceInputBuf(), 1u);
  }
  EXPECT_EQ(drv.DRV_StopMeas(), 1u);
  EXPECT_EQ(drv.DRV_KillDevice(), 1u);
  host.Unload();
  FreeLibrary(bench);

  EXPECT_TRUE(timely) << "host block " << values.size() * 2 / kHostBlockWords << " never came";
  EXPECT_EQ(values.size(), size_t{kHostBlocks} * kHostBlockWords / 2);
  const double code = (kRangeHigh - kRangeLow) / kCodes;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % kUsed == kLevelChannels) continue;
    const ChannelLevel& level = kLevels[i % kUsed];
    ASSERT_LE(std::fabs(values[i] - level.volts), code)
        << "value " << i << " (scan " << i / kUsed << ", channel " << level.channel << ") is " << values[i];
  }
  for (size_t i = kLevelChannels + kUsed; i < values.size(); i += kUsed) {
    const long step = std::lround((values[i] - values[i - kUsed]) / code);
    ASSERT_TRUE(step == 1 || step == 1 - kPatternCycle)
        << "scan " << i / kUsed << ": the pattern moved " << step << " codes from the scan before";
  }
  for (const std::string& dialog : watchdog.Seen()) ADD_FAILURE() << "the driver opened a dialog: " << dialog;
}

INSTANTIATE_TEST_SUITE_P(Boards, AnalogInputChain, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<ChainBoard>& info) { return info.param.name; });

}  // namespace
