// The magic scan: a scan list averaged per entry over a number of scans, with limit alarms.
#include "magic_scan_state.h"

#include "board_registers.h"
#include "hardware_access.h"
#include "input_range.h"
#include "library_conventions.h"
#include "scan_registers.h"

using namespace kodra;
using boardlib::PortIn16;
using boardlib::PortOut16;

namespace kodra {

MagicScanState gMagicScan;
std::array<WORD, kWaveTableSize> gWaveTable;

void StopTriggerCounterOn(const BoardPortSet& board) {
  PortOut16(board.bar1 + kTimerControl, kControlTriggerCounter);
  PortOut16(board.bar1 + kTimerCounter1, kStoppedCount & 0xFF);
  PortOut16(board.bar1 + kTimerCounter1, kStoppedCount >> 8);
}

bool StopFlagWatch::StopRequested() {
  if (++polls_ % interval_ != 0) return false;
  Locked guard(gMagicScan.lock);
  return gMagicScan.stopFlag.load() != 0;
}

}  // namespace kodra

namespace {

enum AlarmType : WORD { kAlarmNone = 0, kAlarmHigh, kAlarmLow, kAlarmInside, kAlarmOutside, kAlarmTypeCount };
constexpr DWORD kStopLookInterval = 1000;

void RunAlarmTest(const ScanEntry& entry, int index, WORD mean) {
  const DWORD bit = DWORD(1) << index;
  Locked guard(gMagicScan.lock);
  switch (entry.alarmType) {
    case kAlarmHigh:
      if (mean > entry.highLimit) gMagicScan.highAlarms |= bit;
      break;
    case kAlarmLow:
      if (mean < entry.lowLimit) gMagicScan.lowAlarms |= bit;
      break;
    case kAlarmInside:
      if (entry.lowLimit < mean && mean < entry.highLimit) {
        gMagicScan.lowAlarms |= bit;
        gMagicScan.highAlarms |= bit;
      }
      break;
    case kAlarmOutside:
      if (mean < entry.lowLimit) gMagicScan.lowAlarms |= bit;
      if (mean > entry.highLimit) gMagicScan.highAlarms |= bit;
      break;
    default: break;
  }
}

// An average count of 0 is taken as 1, so a mean can always be formed.
WORD EffectiveAverage(const ScanEntry& entry) { return entry.average == 0 ? 1 : entry.average; }

WORD Sample(const BoardPortSet& board, StopFlagWatch& watch) {
  for (;;) {
    if (watch.StopRequested()) return kMagicStoppedByRequest;
    WORD fifo = PortIn16(board.bar2 + kStatusRegister) & kStatusFifoMask;
    if (fifo == kStatusFifoOverflow) return kMagicOverflow;
    if (fifo == kStatusFifoReady) return 0;
  }
}

WORD RunAveragingScan() {
  MagicScanState& s = gMagicScan;
  const BoardPortSet board = s.board;
  for (WORD k = 0; k < s.entryCount; ++k) {
    s.entries[k].sum = 0;
    s.entries[k].countdown = EffectiveAverage(s.entries[k]);
    s.entries[k].writeIndex = 0;
  }
  {
    Locked guard(s.lock);
    s.status = kMagicRunning;
  }
  StopFlagWatch watch(kStopLookInterval);
  for (WORD k = 0; k < s.entryCount; ++k) {  // the first sample of each entry is dropped
    while ((PortIn16(board.bar2 + kStatusRegister) & kStatusFifoOverflow) == 0)
      if (watch.StopRequested()) return kMagicStoppedByRequest;
    PortIn16(board.bar4 + kFifoPort);
  }
  s.lowAlarms = 0;
  s.highAlarms = 0;
  for (DWORD scan = 0; scan < s.scanCount; ++scan) {
    for (WORD k = 0; k < s.entryCount; ++k) {
      if (WORD end = Sample(board, watch)) return end;
      ScanEntry& entry = s.entries[k];
      entry.sum += PortIn16(board.bar4 + kFifoPort) & kSampleMask;
      if (--entry.countdown != 0) continue;
      const WORD mean = WORD(entry.sum / EffectiveAverage(entry));
      if (entry.save != 0 && entry.buffer != nullptr) entry.buffer[entry.writeIndex++] = mean;
      RunAlarmTest(entry, k, mean);
      entry.sum = 0;
      entry.countdown = EffectiveAverage(entry);
    }
  }
  return kMagicFinished;
}

}  // namespace

namespace kodra {

DWORD WINAPI RunMagicScan(LPVOID) {
  WORD end = RunAveragingScan();
  StopPacerOn(gMagicScan.board);
  StopTriggerCounterOn(gMagicScan.board);
  Locked guard(gMagicScan.lock);
  gMagicScan.status = end;
  return 0;
}

Status StopMagicScan() {
  MagicScanState& s = gMagicScan;
  if (!s.thread.Started()) return 0;  // nothing was started, or it was released already
  StopPacerOn(s.board);
  StopTriggerCounterOn(s.board);
  PortOut16(s.board.bar2 + kStatusRegister, kModeStopScan);
  {
    Locked guard(s.lock);
    s.stopFlag = 1;
  }
  constexpr int kStopLooks = 1000;
  for (int look = 0; look < kStopLooks; ++look) {
    boardlib::SleepMs(10);
    bool ended;
    {
      Locked guard(s.lock);
      ended = s.status.load() > kMagicRunning;
    }
    if (ended) {
      s.thread.Release();
      return 0;
    }
  }
  return kStopTimeout;  // the thread, its handle and the lock stay
}

}  // namespace kodra

BOARDLIB_EXPORT Status WINAPI Kodra_ClearScan() {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  for (ScanEntry& entry : gMagicScan.entries) entry.save = 0;
  gMagicScan.entryCount = 0;
  gMagicScan.status = kMagicStarted;
  StopPacer();
  return WriteBoardCommand(kCommandClearScanList);
}

BOARDLIB_EXPORT Status WINAPI Kodra_AddToScan(WORD channel, WORD code, WORD average, WORD lowLimit, WORD highLimit,
                                              WORD alarmType) {
  if (gBoards.scanned == 0 && ScanPciBoards() != 0) return kNoBoardFound;
  if (alarmType >= kAlarmTypeCount) return kBadAlarmType;
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;  // no selected board: no port is touched
  if (gMagicScan.entryCount >= kMaxScanEntries) return kEntryOutOfRange;  // the list holds 32 entries
  ScanEntry& entry = gMagicScan.entries[gMagicScan.entryCount];
  entry.alarmType = alarmType;
  entry.lowLimit = lowLimit;
  entry.highLimit = highLimit;
  entry.channel = channel & 0x1F;
  entry.code = code & 0x1F;
  entry.average = average;
  gBoards.rangeCode = code & 0x1F;
  Status result = WriteBoardCommand(ChannelCommand(kCommandAppendScanEntry, channel, code));
  if (result != 0) return kHandshakeTimeout;
  ++gMagicScan.entryCount;
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_SaveScan(WORD entry, WORD* buffer) {
  if (entry >= kMaxScanEntries) return kEntryOutOfRange;
  gMagicScan.entries[entry].save = 1;
  gMagicScan.entries[entry].buffer = buffer;
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_StartScan(WORD divisor, DWORD scanCount, short priority) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  if (gMagicScan.thread.Alive())
    if (Status result = StopMagicScan()) return result;
  gMagicScan.thread.Release();
  MagicScanState& s = gMagicScan;
  s.scanCount = scanCount;
  s.board = gBoards.activePortSet;
  StopPacer();
  if (Status result = WriteBoardCommand(kCommandCloseScanList)) return result;
  ClearFifo(s.board);
  s.status = kMagicStarted;
  s.stopFlag = 0;
  LoadPacer(divisor);
  if (!s.thread.Start(RunMagicScan, nullptr, FilteredPriority(priority))) return kThreadDidNotReport;
  return AwaitThreadReport(s.status, s.lock);
}

BOARDLIB_EXPORT void WINAPI Kodra_WaitMagicScanFinish(WORD* status, DWORD* lowAlarmSet, DWORD* highAlarmSet) {
  // Without a thread nothing would ever change: the current values are given at once.
  while (gMagicScan.thread.Alive() && gMagicScan.status.load() <= kMagicRunning) boardlib::SleepMs(0);
  *status = gMagicScan.status.load();
  *lowAlarmSet = gMagicScan.lowAlarms.load();
  *highAlarmSet = gMagicScan.highAlarms.load();
}

BOARDLIB_EXPORT void WINAPI Kodra_ReadScanStatus(WORD* status, DWORD* lowAlarmSet, DWORD* highAlarmSet) {
  Locked guard(gMagicScan.lock);
  *status = gMagicScan.status.load();
  *lowAlarmSet = gMagicScan.lowAlarms.load();
  *highAlarmSet = gMagicScan.highAlarms.load();
}

BOARDLIB_EXPORT Status WINAPI Kodra_StopMagicScan() { return StopMagicScan(); }
