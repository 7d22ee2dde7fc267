// The scan-list state the magic scan and the trigger scans share: one of them runs at a time.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>

#include "board_state.h"
#include "scan_thread.h"

namespace kodra {

struct ScanEntry {
  WORD channel;
  WORD code;
  WORD average;
  WORD lowLimit;
  WORD highLimit;
  WORD alarmType;
  WORD save;
  WORD* buffer;
  DWORD sum;
  WORD countdown;
  DWORD writeIndex;
};

enum MagicScanStatus : WORD {
  kMagicStarted = 0,
  kMagicRunning = 1,
  kMagicOverflow = 8,
  kMagicStoppedByRequest = 0x40,
  kMagicFinished = 0x80,
};

enum class TriggerMode : WORD { kPre = 0, kMiddle = 1 };

constexpr int kMaxScanEntries = 32;
constexpr DWORD kWaveTableSize = 135000;

struct MagicScanState {
  std::array<ScanEntry, kMaxScanEntries> entries{};
  WORD entryCount = 0;
  DWORD scanCount = 0;
  DWORD postScans = 0;
  TriggerMode triggerMode = TriggerMode::kPre;
  BoardPortSet board{};  // the active board when the scan started
  std::atomic<DWORD> lowAlarms{0}, highAlarms{0};
  std::atomic<WORD> status{kMagicStarted};
  std::atomic<WORD> stopFlag{0};
  ScanThread thread;
  LifetimeLock lock;
};

extern MagicScanState gMagicScan;
extern std::array<WORD, kWaveTableSize> gWaveTable;

DWORD WINAPI RunMagicScan(LPVOID);

// Counter 1 stopped (count 1) on a given board.
void StopTriggerCounterOn(const BoardPortSet& board);

// Ends a scan whose thread is still alive: 0, or 18 when it did not end.
Status StopMagicScan();

// Reads the StopFlag under the lock once every 1000 calls: true when a stop was requested.
class StopFlagWatch {
 public:
  explicit StopFlagWatch(DWORD interval) : interval_(interval) {}
  bool StopRequested();

 private:
  DWORD interval_;
  DWORD polls_ = 0;
};

}  // namespace kodra
