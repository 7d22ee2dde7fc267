// Block conversion into the input ring against a plain copy of the same output bytes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_world.h"
#include "engine/block_conversion.h"
#include "figures.h"

namespace perf {

namespace {

constexpr uint32_t kValuesPerBlock = 16384;  // a block of ~64 KB of ring words
constexpr double kTrialSeconds = 0.05;
constexpr int kTrials = 5;
constexpr double kGoalRatio = 2.0;  // from 16 channels on

// The same output bytes copied into the ring with its wrap-around.
double MemcpyNsPerValue(uint32_t values) {
  std::vector<uint16_t> source(2 * static_cast<size_t>(values), 0x3F80);
  uint16_t* ring = RingStorage();
  const uint32_t size = RingWords();
  uint32_t position = 0;
  auto copy = [&] {
    uint32_t left = 2 * values;
    const uint16_t* from = source.data();
    while (left > 0) {
      const uint32_t run = std::min(left, size - position);
      std::memcpy(ring + position, from, run * sizeof(uint16_t));
      from += run;
      left -= run;
      position = position + run == size ? 0 : position + run;
    }
  };
  return BestNsPerValue(copy, values, kTrialSeconds, kTrials);
}

double ConvertNsPerValue() {
  auto convert = [] {
    CatchUpReader();
    brelix::ConvertAndAppendBlock();
  };
  return BestNsPerValue(convert, BlockValues(), kTrialSeconds, kTrials);
}

// A ring of ~4 MB as a host sets it (beyond the inner caches), not a multiple of the block, so
// the appends wrap at a different place every time.
uint32_t RingWordsFor(uint32_t values) { return 2 * values * 64 + 2 * 1001; }

struct Row {
  const char* form;
  uint32_t channels;
  uint32_t devices;
  double convert_ns;
  double memcpy_ns;
};

bool PrintRows(const std::vector<Row>& rows) {
  bool met = true;
  std::printf("  %-28s %8s %7s %12s %11s %7s  %s\n", "form", "channels", "devices", "ns/value",
              "memcpy ns", "ratio", "goal <2x from 16 channels");
  for (const Row& r : rows) {
    const double ratio = r.convert_ns / r.memcpy_ns;
    const bool judged = r.channels >= 16;
    const bool ok = !judged || ratio <= kGoalRatio;
    met = met && ok;
    std::printf("  %-28s %8u %7u %12s %11s %6sx  %s\n", r.form, r.channels, r.devices,
                Fixed(r.convert_ns, 2).c_str(), Fixed(r.memcpy_ns, 3).c_str(),
                Fixed(ratio, 1).c_str(), judged ? (ok ? "met" : "MISSED") : "-");
  }
  return met;
}

}  // namespace

bool ConversionFigures() {
  std::printf("\n1. Block conversion into the input ring (f32 values as two 16-bit words, wrapping)\n");
  std::vector<Row> rows;
  for (uint32_t channels : {1u, 16u, 64u, 512u}) {
    const uint32_t block = kValuesPerBlock / channels;
    ConfigureDevices(SpreadChannels(channels, 1), block, 1000.0 * channels, false,
                     RingWordsFor(channels * block));
    const double convert = ConvertNsPerValue();
    rows.push_back({"raw codes to volts", channels, 1, convert, MemcpyNsPerValue(BlockValues())});
    ReleaseDevices();
  }
  for (uint32_t channels : {1u, 16u, 64u, 512u}) {
    for (uint32_t devices : {1u, 2u, 5u, 10u}) {
      const std::vector<uint32_t> spread = SpreadChannels(channels, devices);
      if (spread.empty()) continue;
      const uint32_t block = kValuesPerBlock / channels;
      ConfigureDevices(spread, block, 1000.0 * channels, true, RingWordsFor(channels * block));
      const double convert = ConvertNsPerValue();
      rows.push_back({"simulated blocks interleaved", channels, devices, convert,
                      MemcpyNsPerValue(BlockValues())});
      ReleaseDevices();
    }
  }
  return PrintRows(rows);
}

}  // namespace perf
