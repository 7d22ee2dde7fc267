#include "bench_machine.h"

#include "device_objects.h"
#include "kernel_side.h"
#include "kodra_board.h"
#include "pci_space.h"

namespace bench {
namespace {
constexpr uint64_t kNsPerSecond = 1000000000ull;
// I/O ranges the bench assigns to boards placed without their own.
constexpr WORD kFirstAssignedPort = 0xC000;
constexpr WORD kAssignedBlock = 0x80;
}  // namespace

Machine::Machine() {
  QueryPerformanceFrequency(&realFrequency);
  QueryPerformanceCounter(&realStart);
  portOwner.fill(-1);
  pci = std::make_unique<PciSpace>();
  devices = std::make_unique<DeviceObjects>();
  kernel = std::make_unique<KernelSide>();
  ClaimPorts(0xCF8, 8, pci.get());
}

Machine::~Machine() = default;

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

uint64_t Machine::NowNs() {
  if (!realTime) return virtualNs;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t ticks = uint64_t(now.QuadPart - realStart.QuadPart), hz = uint64_t(realFrequency.QuadPart);
  return ticks / hz * kNsPerSecond + ticks % hz * kNsPerSecond / hz;
}

bool Machine::PortsFree(WORD first, DWORD count) const {
  if (count == 0 || first + count > 0x10000) return false;
  for (DWORD port = first; port < first + count; ++port)
    if (portOwner[port] >= 0) return false;
  return true;
}

bool Machine::ClaimPorts(WORD first, DWORD count, PortHandler* handler) {
  if (!PortsFree(first, count)) return false;
  int16_t index = int16_t(portHandlers.size());
  portHandlers.push_back(handler);
  for (DWORD port = first; port < first + count; ++port) portOwner[port] = index;
  return true;
}

void Machine::WaitWhileBlocked(WORD port) {
  std::unique_lock<std::mutex> held(blockLock);
  blockReleased.wait(held, [&] { return blockedReads.count(port) == 0; });
}

void Machine::BlockReads(WORD port, bool block) {
  {
    std::lock_guard<std::mutex> held(blockLock);
    if (block)
      blockedReads.insert(port);
    else
      blockedReads.erase(port);
  }
  blockReleased.notify_all();
}

DWORD Machine::Access(WORD port, int width, bool write, DWORD value) {
  if (!write) WaitWhileBlocked(port);
  Guard guard(lock);
  Advance(portQuantumNs);
  int16_t owner = portOwner[port];
  if (write) {
    value &= AllOnes(width);
    if (owner >= 0) portHandlers[owner]->Write(port, width, value);
  } else {
    value = owner >= 0 ? portHandlers[owner]->Read(port, width) & AllOnes(width) : AllOnes(width);
  }
  if (logEnabled) {
    constexpr size_t kLogLimit = 1u << 20;
    if (log.size() >= kLogLimit) log.pop_front();
    log.push_back(NvBenchAccess{++logSequence, GetCurrentThreadId(), port, BYTE(width),
                                BYTE(write ? NVB_WRITE : NVB_READ), value});
  }
  return value;
}

void ResetMachine() {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  for (HANDLE thread : m.heldThreads) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
  m.heldThreads.clear();
  m.holdThreads = false;
  {
    std::lock_guard<std::mutex> held(m.blockLock);
    m.blockedReads.clear();
  }
  m.blockReleased.notify_all();
  m.realTime = false;
  m.virtualNs = 0;
  m.portQuantumNs = 1000;
  m.perfHz = 10000000;
  m.portOwner.fill(-1);
  m.portHandlers.clear();
  m.kodraBoards.clear();
  m.pci = std::make_unique<PciSpace>();
  m.devices = std::make_unique<DeviceObjects>();
  m.kernel = std::make_unique<KernelSide>();
  m.ClaimPorts(0xCF8, 8, m.pci.get());
  m.log.clear();
  m.logEnabled = true;
  m.logSequence = 0;
  m.trappedAccesses = 0;
  m.violations.clear();
  m.consoleLines.clear();
  m.failHeapAllocs = 0;
}

int AddKodraBoard(const NvBenchKodraConfig& requested) {
  Machine& m = TheMachine();
  Guard guard(m.lock);
  NvBenchKodraConfig config = requested;
  if (config.vendorId == 0) config.vendorId = kKodraVendorId;
  if (config.deviceId == 0) config.deviceId = kKodraDeviceId;
  if (m.pci->SlotTaken(config.bus, config.device, config.function) || config.device > 31 || config.function > 7) {
    m.Violation("board placed in a taken or impossible PCI slot");
    return -1;
  }
  int index = int(m.kodraBoards.size());
  for (int bar = 0; bar < 4; ++bar)
    if (config.bars[bar] == 0) config.bars[bar] = WORD(kFirstAssignedPort + index * kAssignedBlock + bar * 0x20);
  for (int bar = 0; bar < 4; ++bar)
    if (!m.PortsFree(config.bars[bar], kKodraBarSizes[bar])) {
      m.Violation("board I/O range overlaps another claim");
      return -1;
    }
  auto board = std::make_unique<KodraBoard>(m, config);
  for (int bar = 0; bar < 4; ++bar) m.ClaimPorts(config.bars[bar], kKodraBarSizes[bar], board.get());
  PciSpace::Registers registers;
  registers.fill(0);
  registers[0] = config.vendorId | DWORD(config.deviceId) << 16;
  for (int bar = 0; bar < 4; ++bar) registers[5 + bar] = config.bars[bar] | 1u;  // I/O BARs
  registers[15] = 0x0100 | (10 + index % 6);
  m.pci->AddFunction(config.bus, config.device, config.function, registers);
  m.kodraBoards.push_back(std::move(board));
  return index;
}

}  // namespace bench
