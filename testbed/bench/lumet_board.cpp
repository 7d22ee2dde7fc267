// NV-102 boards: the register model of the NV-104/NV-105 boards under their own PCI device word.
// They share the board numbering of the NvBench_Kodra* calls.
#include "bench_machine.h"

namespace {
constexpr WORD kLumetDeviceId = 0x5672;
}

extern "C" int NvBench_AddLumetBoard(const NvBenchKodraConfig* config) {
  if (config == nullptr) return -1;
  NvBenchKodraConfig lumet = *config;
  if (lumet.deviceId == 0) lumet.deviceId = kLumetDeviceId;
  return bench::AddKodraBoard(lumet);
}
