// The driver's share of one CPU during a simulated measurement at the fastest catalogue board's
// full rate on all its channels, the engine on its 10 ms multimedia timer and a host thread that
// takes every block as soon as it is ready; and the timer pass's spacing.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_world.h"
#include "catalogue/board_catalogue.h"
#include "core/exports.h"
#include "engine/engine_launcher.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "hostinfo/host_device_info.h"
#include "figures.h"
#include "measurement/input_ring.h"
#include "setup/device_settings.h"

namespace perf {

namespace {

constexpr double kShareGoalPercent = 2.0;
constexpr double kLatenessGoalMs = 2.0;  // 99th percentile
constexpr double kPassPeriodMs = 10.0;
constexpr uint32_t kRingBlocks = 1000;   // ring of 1000 host blocks

struct FastestBoard {
  char model[40];
  double rate;
  uint32_t channels;
};

FastestBoard FindFastestBoard() {
  FastestBoard best = {"", 0.0, 0};
  for (const brelix::CatalogueModel& m : brelix::kCatalogueModels) {
    brelix::DescribeBoardType(m.index, m.describe, brelix::WindowsVersionCode);
    const brelix::BoardDescription& b = brelix::BoardCatalogue[m.index];
    const uint32_t channels = std::max({b.InputChannels[0], b.InputChannels[1], b.InputChannels[2]});
    if (b.HasAnalogInput == 0 || channels == 0 || b.RateMax <= best.rate) continue;
    std::snprintf(best.model, sizeof best.model, "%s", b.ModelText);
    best.rate = b.RateMax;
    best.channels = std::min(channels, brelix::kHostAiChannels);
  }
  return best;
}

// Pass times: the engine reads the simulated clock once per pass for its one device.
constexpr size_t kMaxStamps = 100000;
std::vector<double> PassStamps;
std::atomic<size_t> StampCount{0};
uint32_t StampedMilliseconds() {
  const size_t n = StampCount.load();
  if (n < PassStamps.size()) {
    PassStamps[n] = NowSeconds();
    StampCount.store(n + 1);
  }
  return timeGetTime();
}

// The host: takes every ready block, reads its words, advances; sleeps 1 ms when none is ready.
std::atomic<bool> ReaderStop{false};
std::atomic<uint64_t> WordsRead{0};
volatile uint32_t ReadChecksum = 0;
DWORD WINAPI HostReader(LPVOID) {
  while (!ReaderStop.load()) {
    while (DRV_GetInputBufStatus() == 1) {
      const auto* words = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(DRV_GetInputBuf()));
      const uint32_t block = brelix::InputRing.HostBlock.load();
      uint32_t sum = 0;
      for (uint32_t i = 0; i < block; ++i) sum += words[i];
      ReadChecksum = ReadChecksum + sum;
      DRV_AdvanceInputBuf();
      WordsRead += block;
    }
    Sleep(1);
  }
  return 0;
}

struct RunTimes {
  double wall;
  double process_cpu;
  double reader_cpu;
};

double ProcessCpu() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  return CpuSeconds(kernel, user);
}

double ThreadCpu(HANDLE thread) {
  FILETIME created, ended, kernel, user;
  GetThreadTimes(thread, &created, &ended, &kernel, &user);
  return CpuSeconds(kernel, user);
}

// One run of `seconds` with the host reader; the engine runs when `engine` is true.
RunTimes Run(double seconds, bool engine) {
  ReaderStop = false;
  WordsRead = 0;
  HANDLE reader = CreateThread(nullptr, 0, HostReader, nullptr, 0, nullptr);
  const double cpu0 = ProcessCpu();
  const double start = NowSeconds();
  if (engine) {
    brelix::MeasurementRunning = 1;
    brelix::LaunchAnalogInputEngine();
  }
  Sleep(static_cast<DWORD>(seconds * 1000.0));
  if (engine) {
    brelix::HaltAnalogInputEngine(4000);
    brelix::MeasurementRunning = 0;
  }
  const double wall = NowSeconds() - start;
  const double cpu1 = ProcessCpu();
  ReaderStop = true;
  WaitForSingleObject(reader, 5000);
  const double reader_cpu = ThreadCpu(reader);
  CloseHandle(reader);
  return {wall, cpu1 - cpu0, reader_cpu};
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(std::ceil(p * values.size())) - 1;
  return values[std::min(i, values.size() - 1)];
}

}  // namespace

bool CpuShareFigures(double seconds) {
  const FastestBoard board = FindFastestBoard();
  std::printf("\n3. Driver CPU share: %.0f s simulated measurement, timer form, host reading promptly\n",
              seconds);
  if (board.rate <= 0.0) {
    std::printf("  no catalogue board with analog inputs\n");
    return false;
  }
  const uint32_t block = static_cast<uint32_t>(board.rate / board.channels * kPassPeriodMs / 1000.0);
  std::printf("  fastest board: %s, %.0f samples/s over %u channels, engine block %u samples per channel\n",
              board.model, board.rate, board.channels, block);

  ConfigureDevices(SpreadChannels(board.channels, 1), std::max(block, 1u), board.rate, true,
                   kRingBlocks * brelix::kDefaultHostBlockWords);
  // Rate applied to the benchmark's per-pass figure for this configuration, for comparison.
  const double pass_ns = MeasurePassNsPerValue(std::max(block, 1u));
  ConfigureDevices(SpreadChannels(board.channels, 1), std::max(block, 1u), board.rate, true,
                   kRingBlocks * brelix::kDefaultHostBlockWords);
  brelix::DeviceSettingsArray[0].ThreadSettings.AD.MMIThread = 0;
  PassStamps.assign(kMaxStamps, 0.0);
  StampCount = 0;
  brelix::SetSimulationTimeSources(StampedMilliseconds, nullptr);

  const RunTimes idle = Run(seconds, false);
  const RunTimes busy = Run(seconds, true);
  const uint64_t words = WordsRead.load();
  brelix::SetSimulationTimeSources(nullptr, nullptr);
  ReleaseDevices();

  const double engine_cpu = busy.process_cpu - busy.reader_cpu;
  const double share = 100.0 * engine_cpu / busy.wall;
  const double share_vs_idle = 100.0 * (busy.process_cpu - idle.process_cpu) / busy.wall;
  const double values_per_second = words / 2.0 / busy.wall;
  std::printf("  values the host read: %.0f per s (%.1f %% of the board's rate)\n", values_per_second,
              100.0 * values_per_second / board.rate);
  std::printf("  process CPU %.3f s, host reader %.3f s, idle run %.3f s, wall %.3f s\n",
              busy.process_cpu, busy.reader_cpu, idle.process_cpu, busy.wall);
  const bool share_ok = share_vs_idle < kShareGoalPercent;
  std::printf("  driver share (process minus an idle host run): %s %% of one core   goal < %.0f %%: %s\n",
              Fixed(share_vs_idle, 2).c_str(), kShareGoalPercent, share_ok ? "met" : "MISSED");
  std::printf("  driver share (process minus the host reader's thread time): %s %%\n",
              Fixed(share, 2).c_str());
  std::printf("  pass cost of this configuration %s ns/value: %s %% of one core at the board's rate\n",
              Fixed(pass_ns, 1).c_str(), Fixed(pass_ns * board.rate * 1e-7, 2).c_str());

  std::vector<double> intervals;
  const size_t stamps = StampCount.load();
  for (size_t i = 1; i < stamps; ++i) intervals.push_back((PassStamps[i] - PassStamps[i - 1]) * 1000.0);
  const double median = Percentile(intervals, 0.5);
  const double p99 = Percentile(intervals, 0.99);
  const double worst = intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end());
  const double lateness = p99 - kPassPeriodMs;
  const bool late_ok = !intervals.empty() && lateness < kLatenessGoalMs;
  std::printf("\n4. Timer pass spacing over %zu passes (period %.0f ms)\n", stamps, kPassPeriodMs);
  std::printf("  median %s ms, 99th percentile %s ms, max %s ms\n", Fixed(median, 2).c_str(),
              Fixed(p99, 2).c_str(), Fixed(worst, 2).c_str());
  std::printf("  lateness at the 99th percentile: %s ms   goal < %.0f ms: %s\n", Fixed(lateness, 2).c_str(),
              kLatenessGoalMs, late_ok ? "met" : "MISSED");
  return share_ok && late_ok;
}

}  // namespace perf
