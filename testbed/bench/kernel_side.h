// The kernel drivers behind the family interfaces: requests checked strictly against their buffer
// sizes, answered with buffered-transfer semantics, logged, and failed on demand.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <vector>

#include "norvak_bench.h"

namespace bench {

struct InstanceResources {
  DWORD base1 = 0, base2 = 0, irq = 0;
};

// A family's interrupt acquisition. Samples arrive in acquisition order (for a scan list: entry 0,
// 1, ... of each pass); the event is set once the full count is in; a read returns the first n
// samples of the acquisition, for a scan list grouped by entry; remove clears everything.
struct InterruptAcquisition {
  DWORD event = 0, samples = 0, samplesPerEntry = 0;
  std::vector<BYTE> channels, gains;
  bool started = false, signalled = false;
  std::vector<WORD> collected;

  bool ScanList() const { return !channels.empty() && samplesPerEntry != 0; }
  DWORD FullCount() const { return ScanList() ? samplesPerEntry * DWORD(channels.size()) : samples; }
  WORD Served(DWORD index) const;  // the index-th sample in the order a read serves them
};

struct RequestFault {
  DWORD nthCall = 0;  // 0: none
  bool always = false;
  DWORD calls = 0;
};

struct KernelSide {
  std::vector<NvBenchRequest> log;
  std::array<std::map<DWORD, RequestFault>, NVB_FAMILY_COUNT> faults;
  std::array<std::map<DWORD, InstanceResources>, NVB_FAMILY_COUNT> resources;
  std::array<DWORD, NVB_FAMILY_COUNT> versions{};
  std::array<std::map<DWORD, InterruptAcquisition>, NVB_FAMILY_COUNT> acquisitions;
};

// Hands samples to a started acquisition; returns how many it took.
DWORD DeliverInterruptSamples(int family, DWORD instance, const WORD* samples, DWORD count);

BOOL WINAPI BenchDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                 LPDWORD returned, LPOVERLAPPED overlapped);

}  // namespace bench
