#include "hardware_access.h"

#include <cstdio>
#include <cstring>

#include "native_ports.h"

namespace boardlib {
namespace {

LPVOID WINAPI NativeHeapAlloc(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

void WINAPI NativeHeapFree(LPVOID block) { HeapFree(GetProcessHeap(), 0, block); }

// The host has no console of its own; standard output is what a console host or a test sees.
void WINAPI NativeConsoleLine(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

const HardwareSeam kNativeSeam = {
    sizeof(HardwareSeam),
    NativeIn8,
    NativeIn16,
    NativeIn32,
    NativeOut8,
    NativeOut16,
    NativeOut32,
    SetupDiGetClassDevsA,
    SetupDiEnumDeviceInterfaces,
    SetupDiGetDeviceInterfaceDetailA,
    SetupDiDestroyDeviceInfoList,
    CreateFileA,
    CloseHandle,
    DeviceIoControl,
    GetTickCount,
    QueryPerformanceCounter,
    QueryPerformanceFrequency,
    Sleep,
    NativeHeapAlloc,
    NativeHeapFree,
    NativeConsoleLine,
    CreateThread,
};

struct ChosenSeam {
  HardwareSeam table;
  bool bench;
};

// Every entry the bench supplies replaces the native one; the rest stay native. Only a module that
// is already loaded counts: the library never loads the bench itself.
ChosenSeam ChooseSeam() {
  ChosenSeam chosen{kNativeSeam, false};
  HMODULE bench = GetModuleHandleA(NORVAK_BENCH_MODULE_NAME);
  if (bench == nullptr) return chosen;
  auto getSeam = reinterpret_cast<GetHardwareSeamFn>(
      reinterpret_cast<void*>(GetProcAddress(bench, NORVAK_BENCH_SEAM_EXPORT)));
  const HardwareSeam* offered = getSeam != nullptr ? getSeam() : nullptr;
  if (offered == nullptr) return chosen;
  using Entry = void (*)();
  constexpr size_t kFirst = offsetof(HardwareSeam, in8);
  const size_t end = offered->size < sizeof(HardwareSeam) ? offered->size : sizeof(HardwareSeam);
  for (size_t offset = kFirst; offset + sizeof(Entry) <= end; offset += sizeof(Entry)) {
    Entry entry;
    std::memcpy(&entry, reinterpret_cast<const char*>(offered) + offset, sizeof(Entry));
    if (entry != nullptr) std::memcpy(reinterpret_cast<char*>(&chosen.table) + offset, &entry, sizeof(Entry));
  }
  chosen.bench = true;
  return chosen;
}

const ChosenSeam& Chosen() {
  static const ChosenSeam chosen = ChooseSeam();
  return chosen;
}

}  // namespace

const HardwareSeam& Hardware() { return Chosen().table; }

bool HardwareIsBench() { return Chosen().bench; }

const HardwareSeam& NativeHardware() { return kNativeSeam; }

void CloseHeldHandle(HANDLE& handle) {
  if (handle == nullptr) return;
  Hardware().closeHandle(handle);
  handle = nullptr;
}

}  // namespace boardlib
