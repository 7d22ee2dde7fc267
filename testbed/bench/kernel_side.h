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

// What a family's interrupt acquisition holds (answered, not yet producing samples).
struct InterruptAcquisition {
  DWORD event = 0, samples = 0, samplesPerEntry = 0;
  std::vector<BYTE> channels, gains;
  bool started = false;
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

BOOL WINAPI BenchDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                 LPDWORD returned, LPOVERLAPPED overlapped);

}  // namespace bench
