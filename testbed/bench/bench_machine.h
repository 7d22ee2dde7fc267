// The simulated machine: one per process, behind one lock.
#pragma once

#include <windows.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "norvak_bench.h"

namespace bench {

// A device that answers a range of ports; port is the absolute port number.
class PortHandler {
 public:
  virtual ~PortHandler() = default;
  virtual DWORD Read(WORD port, int width) = 0;
  virtual void Write(WORD port, int width, DWORD value) = 0;
};

constexpr DWORD AllOnes(int width) { return width == 8 ? 0xFFu : width == 16 ? 0xFFFFu : 0xFFFFFFFFu; }

class KodraBoard;
class PciSpace;
struct DeviceObjects;
struct KernelSide;

struct Machine {
  Machine();
  ~Machine();

  std::recursive_mutex lock;

  // Time
  bool realTime = false;
  uint64_t virtualNs = 0;
  DWORD portQuantumNs = 1000;
  uint64_t perfHz = 10000000;
  LARGE_INTEGER realStart{}, realFrequency{};
  uint64_t NowNs();
  void Advance(uint64_t ns) {
    if (!realTime) virtualNs += ns;
  }

  // I/O space: owner index per port, -1 unclaimed
  std::array<int16_t, 65536> portOwner;
  std::vector<PortHandler*> portHandlers;
  bool PortsFree(WORD first, DWORD count) const;
  bool ClaimPorts(WORD first, DWORD count, PortHandler* handler);
  DWORD Access(WORD port, int width, bool write, DWORD value);  // logged, advances time

  // Reads of these ports wait (outside the machine lock) until the port is released.
  std::mutex blockLock;
  std::condition_variable blockReleased;
  std::set<WORD> blockedReads;
  void WaitWhileBlocked(WORD port);
  void BlockReads(WORD port, bool block);

  bool logEnabled = true;
  std::deque<NvBenchAccess> log;
  DWORD logSequence = 0;
  DWORD trappedAccesses = 0;
  int portMode = NVB_PORTS_ROUTED;

  std::unique_ptr<PciSpace> pci;
  std::vector<std::unique_ptr<KodraBoard>> kodraBoards;
  std::unique_ptr<DeviceObjects> devices;
  std::unique_ptr<KernelSide> kernel;

  std::vector<std::string> violations;
  std::vector<std::string> consoleLines;
  DWORD failHeapAllocs = 0;
  bool holdThreads = false;
  std::vector<HANDLE> heldThreads;

  void Violation(std::string text) { violations.push_back(std::move(text)); }
};

Machine& TheMachine();
using Guard = std::lock_guard<std::recursive_mutex>;

// Empties the machine (keeps the port mode decided for libraries already loaded).
void ResetMachine();

// Board placement used by the configuration and the control interface.
int AddKodraBoard(const NvBenchKodraConfig& config);

// Port trap: installs or removes the exception handler that emulates in/out.
void InstallPortTrap(bool install);

}  // namespace bench
