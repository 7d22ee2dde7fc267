#pragma once
// The benchmark's measurement set-up: devices with analog inputs in the driver's tables, a host
// record whose masks select their channels, the scan table, the blocks and an input ring, and a
// reader that plays a host which takes every block at once.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace perf {

constexpr uint32_t kMaxBenchDevices = 10;

// Channels of each device when `total` channels are spread over `devices`; empty when the host's
// 32 mask words cannot hold them.
std::vector<uint32_t> SpreadChannels(uint32_t total, uint32_t devices);

// Fills the driver's tables for the devices (each with its channels, a +-10 V range, 4096 codes),
// `block` samples per channel in each engine block, raw and simulated blocks filled, and a ring
// of `ring_words` words. `aggregate_rate` is the host's sampling rate over all channels.
// `simulation` selects the simulation driver mode.
void ConfigureDevices(const std::vector<uint32_t>& channels, uint32_t block, double aggregate_rate,
                      bool simulation, uint32_t ring_words);
// Releases what ConfigureDevices allocated and detaches the host record.
void ReleaseDevices();

// Values in one engine block (all devices, all channels).
uint32_t BlockValues();

// The host took everything: reader at the writer, no wrap or overflow pending.
void CatchUpReader();

// Ring words written so far (the benchmark's check that appends were taken).
uint32_t RingWritePosition();
uint16_t* RingStorage();
uint32_t RingWords();

// Clock.
double NowSeconds();
// Seconds of CPU of a FILETIME pair (kernel + user).
double CpuSeconds(const FILETIME& kernel, const FILETIME& user);

std::string Fixed(double value, int decimals);

// Best ns per value of `step` (one call handles `values` values) over `trials` trials of at least
// `trial_seconds` each.
template <typename Step>
double BestNsPerValue(Step step, uint32_t values, double trial_seconds, int trials) {
  double best = 1e30;
  for (int t = 0; t < trials; ++t) {
    uint32_t calls = 0;
    const double start = NowSeconds();
    double elapsed = 0.0;
    do {
      step();
      ++calls;
      elapsed = NowSeconds() - start;
    } while (elapsed < trial_seconds);
    best = std::min(best, elapsed * 1e9 / (static_cast<double>(calls) * values));
  }
  return best;
}

}  // namespace perf
