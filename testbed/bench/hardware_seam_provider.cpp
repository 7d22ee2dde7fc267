// The table the board libraries take from the bench in place of the machine.
#include "hardware_seam.h"

#include "bench_machine.h"
#include "device_objects.h"
#include "kernel_side.h"

namespace bench {
namespace {
constexpr uint64_t kNsPerSecond = 1000000000ull;
constexpr uint64_t kNsPerMs = 1000000ull;

BYTE WINAPI In8(WORD port) { return BYTE(TheMachine().Access(port, 8, false, 0)); }
WORD WINAPI In16(WORD port) { return WORD(TheMachine().Access(port, 16, false, 0)); }
DWORD WINAPI In32(WORD port) { return TheMachine().Access(port, 32, false, 0); }
void WINAPI Out8(WORD port, BYTE value) { TheMachine().Access(port, 8, true, value); }
void WINAPI Out16(WORD port, WORD value) { TheMachine().Access(port, 16, true, value); }
void WINAPI Out32(WORD port, DWORD value) { TheMachine().Access(port, 32, true, value); }

DWORD WINAPI TickCount() { return DWORD(TheMachine().NowNs() / kNsPerMs); }

BOOL WINAPI PerformanceCounter(LARGE_INTEGER* count) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  uint64_t ns = m.NowNs();
  count->QuadPart = LONGLONG(ns / kNsPerSecond * m.perfHz + ns % kNsPerSecond * m.perfHz / kNsPerSecond);
  return TRUE;
}

BOOL WINAPI PerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = LONGLONG(TheMachine().perfHz);
  return TRUE;
}

// Virtual time moves by the whole sleep at once; the thread still yields.
void WINAPI SleepFor(DWORD milliseconds) {
  Machine& m = TheMachine();
  bool real;
  {
    Guard guard(m.lock);
    real = m.realTime;
    m.Advance(uint64_t(milliseconds) * kNsPerMs);
  }
  Sleep(real ? milliseconds : 0);
}

LPVOID WINAPI HeapBlock(SIZE_T bytes) {
  Machine& m = TheMachine();
  {
    Guard guard(m.lock);
    if (m.failHeapAllocs > 0) {
      --m.failHeapAllocs;
      return nullptr;
    }
  }
  return HeapAlloc(GetProcessHeap(), 0, bytes);
}

void WINAPI HeapRelease(LPVOID block) { HeapFree(GetProcessHeap(), 0, block); }

void WINAPI Console(const char* text) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.consoleLines.emplace_back(text);
}

HANDLE WINAPI StartThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE start, LPVOID argument,
                          DWORD flags, LPDWORD threadId) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (!m.holdThreads) return CreateThread(security, stack, start, argument, flags, threadId);
  HANDLE thread = CreateThread(security, stack, start, argument, flags | CREATE_SUSPENDED, threadId);
  HANDLE held = nullptr;
  if (thread != nullptr &&
      DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &held, 0, FALSE, DUPLICATE_SAME_ACCESS))
    m.heldThreads.push_back(held);
  return thread;
}

HardwareSeam MakeSeam(bool withPorts) {
  HardwareSeam seam{};
  seam.size = sizeof(HardwareSeam);
  if (withPorts) {
    seam.in8 = In8;
    seam.in16 = In16;
    seam.in32 = In32;
    seam.out8 = Out8;
    seam.out16 = Out16;
    seam.out32 = Out32;
  }
  seam.getClassDevs = BenchGetClassDevs;
  seam.enumDeviceInterfaces = BenchEnumDeviceInterfaces;
  seam.getDeviceInterfaceDetail = BenchGetDeviceInterfaceDetail;
  seam.destroyDeviceInfoList = BenchDestroyDeviceInfoList;
  seam.createFile = BenchCreateFile;
  seam.closeHandle = BenchCloseHandle;
  seam.deviceIoControl = BenchDeviceIoControl;
  seam.getTickCount = TickCount;
  seam.queryPerformanceCounter = PerformanceCounter;
  seam.queryPerformanceFrequency = PerformanceFrequency;
  seam.sleep = SleepFor;
  seam.heapAlloc = HeapBlock;
  seam.heapFree = HeapRelease;
  seam.consoleLine = Console;
  seam.createThread = StartThread;
  return seam;
}

const HardwareSeam kRoutedSeam = MakeSeam(true);
const HardwareSeam kTrappedSeam = MakeSeam(false);  // ports stay native: the trap emulates them

}  // namespace
}  // namespace bench

extern "C" const HardwareSeam* WINAPI NorvakBench_GetHardwareSeam() {
  bench::Machine& m = bench::TheMachine();
  bench::Guard guard(m.lock);
  return m.portMode == NVB_PORTS_TRAPPED ? &bench::kTrappedSeam : &bench::kRoutedSeam;
}
