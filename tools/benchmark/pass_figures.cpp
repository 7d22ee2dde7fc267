// One simulated acquisition pass per value as channels, devices and the block length grow. The
// simulated clock is advanced by one block period before every pass, so every pass makes and
// appends the blocks of all devices.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_world.h"
#include "engine/acquisition_pass.h"
#include "engine/simulated_signals.h"
#include "figures.h"

namespace perf {

namespace {

constexpr double kTrialSeconds = 0.1;
constexpr int kTrials = 3;
constexpr double kPerChannelRate = 1000.0;  // one sample per channel and millisecond
// Growth allowed in ns per value against the smallest case of the same block length.
constexpr double kLinearLimit = 1.5;

uint32_t VirtualMilliseconds = 1000;
uint32_t ReadVirtualMilliseconds() { return VirtualMilliseconds; }
double ReadVirtualTimeOfDay() { return 5.0e7; }

}  // namespace

double MeasurePassNsPerValue(uint32_t block) {
  brelix::SetSimulationTimeSources(ReadVirtualMilliseconds, ReadVirtualTimeOfDay);
  auto pass = [block] {
    VirtualMilliseconds += block + 1;  // at least one block period from 1 kHz per channel on
    CatchUpReader();
    brelix::RunAcquisitionPass();
  };
  const double ns = BestNsPerValue(pass, BlockValues(), kTrialSeconds, kTrials);
  brelix::SetSimulationTimeSources(nullptr, nullptr);
  return ns;
}

namespace {

struct Case {
  uint32_t channels;
  uint32_t devices;
  uint32_t block;
};

}  // namespace

bool PassFigures() {
  std::printf("\n2. One simulated pass (sine blocks made, appended to the ring), per value\n");
  std::vector<Case> cases;
  for (uint32_t channels : {1u, 16u, 64u, 512u}) {
    for (uint32_t devices : {1u, 2u, 5u, 10u}) {
      if (!SpreadChannels(channels, devices).empty()) cases.push_back({channels, devices, 100});
    }
  }
  for (uint32_t block : {10u, 1000u}) cases.push_back({16, 1, block});
  std::printf("  %8s %7s %7s %12s %12s %9s  %s\n", "channels", "devices", "block", "ns/value",
              "us/pass", "vs 16x1", "goal: linear (<1.5x)");
  bool met = true;
  double reference[1] = {0.0};  // ns per value of 16 channels on one device, block 100
  for (const Case& c : cases) {
    ConfigureDevices(SpreadChannels(c.channels, c.devices), c.block, kPerChannelRate * c.channels,
                     true, 2 * c.channels * c.block * 3 + 2 * 1001);
    const double ns = MeasurePassNsPerValue(c.block);
    const uint32_t written = RingWritePosition();
    ReleaseDevices();
    if (written == 0) std::printf("  (no value reached the ring)\n");
    if (c.channels == 16 && c.devices == 1 && c.block == 100) reference[0] = ns;
    const double ratio = reference[0] > 0.0 ? ns / reference[0] : 0.0;
    // Single-channel passes carry the fixed cost of a pass over few values: not judged.
    const bool judged = c.channels >= 16 && reference[0] > 0.0;
    const bool ok = !judged || ratio <= kLinearLimit;
    met = met && ok;
    std::printf("  %8u %7u %7u %12s %12s %8sx  %s\n", c.channels, c.devices, c.block,
                Fixed(ns, 2).c_str(), Fixed(ns * c.channels * c.block / 1000.0, 1).c_str(),
                judged ? Fixed(ratio, 2).c_str() : "-", judged ? (ok ? "met" : "MISSED") : "-");
  }
  return met;
}

}  // namespace perf
