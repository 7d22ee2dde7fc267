// Trigger scans on the magic-scan list: the averaging scan released by the trigger, or a ring of
// the last scans of each saved entry kept until the trigger (and a number of scans after it).
#include <algorithm>

#include "board_registers.h"
#include "hardware_access.h"
#include "library_conventions.h"
#include "magic_scan_state.h"
#include "scan_registers.h"

using namespace kodra;
using boardlib::PortIn16;
using boardlib::PortOut16;

namespace {

constexpr DWORD kTriggerLookInterval = 99;

struct ModeWords {
  WORD first, second, third;
};
constexpr ModeWords kPostTriggerModes = {0x7000, 0xF000, 0xFC00};
constexpr ModeWords kPreTriggerModes = {0x6800, 0xE800, 0xF800};
constexpr ModeWords kMiddleTriggerModes = {0x6800, 0xE800, 0xFC00};
constexpr ModeWords kVerCModes = {0x6800, 0xE800, 0xF800};

enum class BoardVersion { kOriginal, kVerC };

// The original boards raise bit 3 at the trigger; version C boards clear it.
bool TriggerSeen(BoardVersion version, WORD status) {
  bool bit = (status & kStatusTriggerSeen) != 0;
  return version == BoardVersion::kOriginal ? bit : !bit;
}

// Every saved ring is turned so that it starts at first.
void RotateSavedRings(DWORD first) {
  MagicScanState& s = gMagicScan;
  if (s.scanCount == 0) return;
  if (first >= s.scanCount) first = 0;
  for (WORD k = 0; k < s.entryCount; ++k) {
    ScanEntry& entry = s.entries[k];
    if (entry.save != 0 && entry.buffer != nullptr)
      std::rotate(entry.buffer, entry.buffer + first, entry.buffer + s.scanCount);
  }
}

struct RingEnd {
  WORD status;
  DWORD rotationStart;  // where the oldest sample is, for a finished scan
};

// The original boards start the rotation one past the ring position, version C boards at it.
RingEnd Finished(BoardVersion version, DWORD ring) {
  return RingEnd{kMagicFinished, version == BoardVersion::kOriginal ? ring + 1 : ring};
}

RingEnd RunRing(BoardVersion version) {
  MagicScanState& s = gMagicScan;
  const BoardPortSet board = s.board;
  const WORD statusPort = board.bar2 + kStatusRegister;
  s.lowAlarms = 0;
  s.highAlarms = 0;
  {
    Locked guard(s.lock);
    s.status = kMagicRunning;
  }
  DWORD ring = 0, post = 0, polls = 0;
  bool triggered = false;  // version C, middle mode: the trigger has been seen
  WORD status = 0;
  // One poll of the status port: true when a sample is ready; end is set when the scan ends here.
  auto poll = [&](RingEnd& end) {
    if (version == BoardVersion::kVerC && s.triggerMode == TriggerMode::kMiddle && !triggered &&
        TriggerSeen(version, PortIn16(statusPort))) {
      triggered = true;
      PortOut16(statusPort, kModeVerCTriggered0);
      PortOut16(statusPort, kModeVerCTriggered1);
    }
    status = PortIn16(statusPort);
    if (++polls % kTriggerLookInterval == 0) {
      if (s.triggerMode == TriggerMode::kPre && TriggerSeen(version, status)) {
        end = Finished(version, ring);
        return false;
      }
      Locked guard(s.lock);
      if (s.stopFlag.load() != 0) {
        end = RingEnd{kMagicStoppedByRequest, 0};
        return false;
      }
    }
    if ((status & kStatusFifoMask) == kStatusFifoOverflow) {
      end = RingEnd{kMagicOverflow, 0};
      return false;
    }
    return (status & kStatusFifoMask) == kStatusFifoReady;
  };
  RingEnd end{0, 0};
  for (;;) {
    // An empty list still polls once per pass, so a stop request or the trigger is seen.
    if (s.entryCount == 0) {
      poll(end);
      if (end.status != 0) return end;
    }
    for (WORD k = 0; k < s.entryCount; ++k) {
      while (!poll(end))
        if (end.status != 0) return end;
      WORD sample = PortIn16(board.bar4 + kFifoPort) & kSampleMask;
      ScanEntry& entry = s.entries[k];
      // With a scan count of 0 there is no ring to store into.
      if (entry.save != 0 && entry.buffer != nullptr && s.scanCount != 0) entry.buffer[ring] = sample;
    }
    if (++ring == s.scanCount) ring = 0;
    if (s.triggerMode != TriggerMode::kMiddle) continue;
    bool counts = version == BoardVersion::kOriginal ? TriggerSeen(version, status) : triggered;
    if (counts && post++ > s.postScans) return Finished(version, ring);
  }
}

template <BoardVersion version>
DWORD WINAPI RunTriggerScan(LPVOID) {
  RingEnd end = RunRing(version);
  if (end.status == kMagicFinished) RotateSavedRings(end.rotationStart);
  StopPacerOn(gMagicScan.board);
  StopTriggerCounterOn(gMagicScan.board);
  Locked guard(gMagicScan.lock);
  gMagicScan.status = end.status;
  return 0;
}

Status StartTriggerScan(WORD divisor, DWORD scanCount, DWORD postScans, short priority, const ModeWords& modes,
                        LPTHREAD_START_ROUTINE routine, TriggerMode mode) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  MagicScanState& s = gMagicScan;
  if (s.thread.Alive())
    if (Status result = StopMagicScan()) return result;
  s.thread.Release();
  s.scanCount = scanCount;
  s.postScans = postScans;
  s.board = gBoards.activePortSet;
  StopPacer();
  StopTriggerCounter();
  if (Status result = WriteBoardCommand(kCommandCloseScanList)) return result;
  const WORD statusPort = s.board.bar2 + kStatusRegister;
  PortOut16(statusPort, kModeStopScan);
  LoadTriggerCounter(divisor);
  PortOut16(statusPort, modes.first);
  PortOut16(statusPort, modes.second);
  PortOut16(statusPort, modes.third);
  s.status = kMagicStarted;
  s.stopFlag = 0;
  s.triggerMode = mode;
  if (!s.thread.Start(routine, nullptr, priority)) return kThreadDidNotReport;
  return AwaitThreadReport(s.status, s.lock);
}

}  // namespace

BOARDLIB_EXPORT Status WINAPI Kodra_StartScanPostTrg(WORD divisor, DWORD scanCount, short priority) {
  return StartTriggerScan(divisor, scanCount, 0, priority, kPostTriggerModes, RunMagicScan, TriggerMode::kPre);
}

BOARDLIB_EXPORT Status WINAPI Kodra_StartScanPreTrg(WORD divisor, DWORD scanCount, short priority) {
  return StartTriggerScan(divisor, scanCount, 0, priority, kPreTriggerModes, RunTriggerScan<BoardVersion::kOriginal>,
                          TriggerMode::kPre);
}

BOARDLIB_EXPORT Status WINAPI Kodra_StartScanMiddleTrg(WORD divisor, DWORD scanCount, DWORD postScans, short priority) {
  return StartTriggerScan(divisor, scanCount, postScans, priority, kMiddleTriggerModes,
                          RunTriggerScan<BoardVersion::kOriginal>, TriggerMode::kMiddle);
}

BOARDLIB_EXPORT Status WINAPI Kodra_StartScanPreTrgVerC(WORD divisor, DWORD scanCount, short priority) {
  return StartTriggerScan(divisor, scanCount, 0, priority, kVerCModes, RunTriggerScan<BoardVersion::kVerC>,
                          TriggerMode::kPre);
}

BOARDLIB_EXPORT Status WINAPI Kodra_StartScanMiddleTrgVerC(WORD divisor, DWORD scanCount, DWORD postScans,
                                                           short priority) {
  return StartTriggerScan(divisor, scanCount, postScans, priority, kVerCModes, RunTriggerScan<BoardVersion::kVerC>,
                          TriggerMode::kMiddle);
}
