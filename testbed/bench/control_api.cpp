// The C control interface of the bench.
#include <cstdio>
#include <string>

#include "bench_config.h"
#include "bench_machine.h"
#include "device_objects.h"
#include "kernel_side.h"
#include "kodra_board.h"
#include "pci_space.h"

using bench::Guard;
using bench::Machine;
using bench::TheMachine;

namespace {

bench::KodraBoard* Board(int board) {
  Machine& m = TheMachine();
  return board >= 0 && board < int(m.kodraBoards.size()) ? m.kodraBoards[board].get() : nullptr;
}

int CopyText(const std::string& text, char* out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  std::snprintf(out, size, "%s", text.c_str());
  return 1;
}

template <typename T, typename Container>
DWORD CopyOut(const Container& items, DWORD first, T* out, DWORD maxCount) {
  DWORD copied = 0;
  for (DWORD i = first; i < items.size() && copied < maxCount; ++i) out[copied++] = items[i];
  return copied;
}

bool ValidFamily(int family) { return family >= 0 && family < NVB_FAMILY_COUNT; }

}  // namespace

extern "C" {

void NvBench_Reset(void) { bench::ResetMachine(); }

int NvBench_LoadConfig(const char* iniPath, char* error, DWORD errorSize) {
  std::string message;
  if (bench::LoadBenchConfig(iniPath != nullptr ? iniPath : "", message)) return 0;
  CopyText(message, error, errorSize);
  return 1;
}

void NvBench_SetRealTime(int realTime) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.realTime = realTime != 0;
}

void NvBench_AdvanceNs(ULONGLONG ns) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.Advance(ns);
}

ULONGLONG NvBench_NowNs(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return m.NowNs();
}

void NvBench_SetPortQuantumNs(DWORD ns) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.portQuantumNs = ns;
}

void NvBench_SetPerfFrequency(ULONGLONG hz) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (hz != 0) m.perfHz = hz;
}

void NvBench_SetPortMode(int mode) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.portMode = mode == NVB_PORTS_TRAPPED ? NVB_PORTS_TRAPPED : NVB_PORTS_ROUTED;
  bench::InstallPortTrap(m.portMode == NVB_PORTS_TRAPPED);
}

DWORD NvBench_TrappedAccessCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return m.trappedAccesses;
}

void NvBench_EnableLog(int enabled) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.logEnabled = enabled != 0;
}

void NvBench_ClearLog(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.log.clear();
}

DWORD NvBench_LogSize(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.log.size());
}

DWORD NvBench_ReadLog(DWORD first, NvBenchAccess* out, DWORD maxCount) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return CopyOut(m.log, first, out, maxCount);
}

DWORD NvBench_PortRead(WORD port, int width) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  int16_t owner = m.portOwner[port];
  return owner >= 0 ? m.portHandlers[owner]->Read(port, width) & bench::AllOnes(width) : bench::AllOnes(width);
}

void NvBench_PortWrite(WORD port, int width, DWORD value) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  int16_t owner = m.portOwner[port];
  if (owner >= 0) m.portHandlers[owner]->Write(port, width, value & bench::AllOnes(width));
}

void NvBench_BlockPortReads(WORD port, int block) { TheMachine().BlockReads(port, block != 0); }

int NvBench_AddPciFunction(BYTE bus, BYTE device, BYTE function, WORD vendorId, WORD deviceId) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  bench::PciSpace::Registers registers;
  registers.fill(0);
  registers[0] = vendorId | DWORD(deviceId) << 16;
  return m.pci->AddFunction(bus, device, function, registers) ? 0 : -1;
}

int NvBench_AddKodraBoard(const NvBenchKodraConfig* config) {
  return config != nullptr ? bench::AddKodraBoard(*config) : -1;
}

int NvBench_KodraBoardCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return int(m.kodraBoards.size());
}

int NvBench_KodraGetBars(int board, WORD bars[4]) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  if (found == nullptr) return -1;
  for (int bar = 0; bar < 4; ++bar) bars[bar] = found->Config().bars[bar];
  return 0;
}

int NvBench_KodraSetSignal(int board, int channel, const NvBenchSignal* signal) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  if (found == nullptr || signal == nullptr || channel < 0 || channel >= bench::kKodraChannels) return -1;
  found->signals[channel] = *signal;
  return 0;
}

WORD NvBench_KodraExpectedRaw(int board, int channel, WORD code) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? found->ExpectedRaw(channel, code) : 0;
}

WORD NvBench_KodraReadDa(int board, int channel) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr && (channel == 0 || channel == 1) ? found->da[channel] : 0;
}

WORD NvBench_KodraReadDo(int board) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? found->digitalOut : 0;
}

void NvBench_KodraSetDi(int board, WORD value) {
  Guard guard(TheMachine().lock);
  if (bench::KodraBoard* found = Board(board)) found->digitalIn = value;
}

void NvBench_KodraSetManualPacer(int board, int manual) {
  Guard guard(TheMachine().lock);
  if (bench::KodraBoard* found = Board(board)) found->manualPacer = manual != 0;
}

DWORD NvBench_KodraPacerTicks(int board, DWORD ticks) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? found->ManualTicks(ticks) : 0;
}

DWORD NvBench_KodraFifoLevel(int board) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  if (found == nullptr) return 0;
  found->RunPacer();
  return DWORD(found->fifo.size());
}

WORD NvBench_KodraStatus(int board) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? found->PeekStatus() : 0xFFFF;
}

DWORD NvBench_KodraCommandLog(int board, WORD* out, DWORD maxCount) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? CopyOut(found->commands, 0, out, maxCount) : 0;
}

DWORD NvBench_KodraDirectWordLog(int board, WORD* out, DWORD maxCount) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? CopyOut(found->directWords, 0, out, maxCount) : 0;
}

void NvBench_KodraSetTrigger(int board, int seen) {
  Guard guard(TheMachine().lock);
  if (bench::KodraBoard* found = Board(board)) found->triggerSeen = seen != 0;
}

int NvBench_KodraLastThreadPriority(int board) {
  Guard guard(TheMachine().lock);
  bench::KodraBoard* found = Board(board);
  return found != nullptr ? found->lastThreadPriority : THREAD_PRIORITY_ERROR_RETURN;
}

void NvBench_KodraSetFault(int board, int fault, DWORD value) {
  Guard guard(TheMachine().lock);
  if (bench::KodraBoard* found = Board(board)) found->SetFault(fault, value);
}

void NvBench_SetInterfaceCount(int family, DWORD instances) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (ValidFamily(family)) m.devices->classes[family].instances = instances;
}

void NvBench_SetInterfaceFault(int family, int step, int enabled) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (!ValidFamily(family)) return;
  bench::InterfaceClass& c = m.devices->classes[family];
  bool on = enabled != 0;
  switch (step) {
    case NVB_FAIL_LIST: c.failList = on; break;
    case NVB_FAIL_ENUMERATE: c.failEnumerate = on; break;
    case NVB_FAIL_DETAIL: c.failDetail = on; break;
    case NVB_FAIL_OPEN: c.failOpen = on; break;
    default: m.Violation("unknown interface step");
  }
}

void NvBench_SetTolvexPresent(int present) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.devices->tolvexPresent = present != 0;
}

void NvBench_FailNextHeapAllocs(DWORD count) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.failHeapAllocs = count;
}

DWORD NvBench_OpenHandleCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.devices->handles.size());
}

DWORD NvBench_OpenListCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.devices->lists.size());
}

DWORD NvBench_OpenCount(int family) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (family == NVB_FAMILY_COUNT) return m.devices->tolvexOpens;
  return ValidFamily(family) ? m.devices->classes[family].opens : 0;
}

int NvBench_LastOpen(NvBenchOpen* out) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (!m.devices->haveLastOpen || out == nullptr) return 0;
  *out = m.devices->lastOpen;
  return 1;
}

DWORD NvBench_RequestLogSize(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.kernel->log.size());
}

DWORD NvBench_ReadRequestLog(DWORD first, NvBenchRequest* out, DWORD maxCount) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return CopyOut(m.kernel->log, first, out, maxCount);
}

void NvBench_SetRequestFault(int family, DWORD code, DWORD nthCall, int always) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (ValidFamily(family)) m.kernel->faults[family][code] = bench::RequestFault{nthCall, always != 0, 0};
}

void NvBench_SetInstanceResources(int family, DWORD instance, DWORD base1, DWORD base2, DWORD irq) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (ValidFamily(family)) m.kernel->resources[family][instance] = bench::InstanceResources{base1, base2, irq};
}

void NvBench_SetKernelVersion(int family, DWORD version) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (ValidFamily(family)) m.kernel->versions[family] = version;
}

DWORD NvBench_DeliverInterruptSamples(int family, DWORD instance, const WORD* samples, DWORD count) {
  return ValidFamily(family) && samples != nullptr ? bench::DeliverInterruptSamples(family, instance, samples, count) : 0;
}

int NvBench_InterruptState(int family, DWORD instance, NvBenchInterrupt* out) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  if (!ValidFamily(family) || out == nullptr) return 0;
  const bench::InterruptAcquisition& a = m.kernel->acquisitions[family][instance];
  *out = NvBenchInterrupt{a.event, a.samples, a.samplesPerEntry, DWORD(a.channels.size()), DWORD(a.collected.size()),
                          a.started ? 1 : 0};
  return 1;
}

DWORD NvBench_ViolationCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.violations.size());
}

int NvBench_Violation(DWORD index, char* text, DWORD size) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return index < m.violations.size() ? CopyText(m.violations[index], text, size) : 0;
}

DWORD NvBench_ConsoleLineCount(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return DWORD(m.consoleLines.size());
}

int NvBench_ConsoleLine(DWORD index, char* text, DWORD size) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  return index < m.consoleLines.size() ? CopyText(m.consoleLines[index], text, size) : 0;
}

void NvBench_HoldThreadStarts(int hold) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  m.holdThreads = hold != 0;
}

DWORD NvBench_ReleaseHeldThreads(void) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  DWORD released = DWORD(m.heldThreads.size());
  for (HANDLE thread : m.heldThreads) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
  m.heldThreads.clear();
  return released;
}

}  // extern "C"
