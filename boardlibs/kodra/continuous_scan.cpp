// The continuous block scans of board records 0 and 1: a thread per instance drains the board's
// FIFO into a ring, from which the caller takes one block at a time, sorted per channel.
#include <array>
#include <atomic>

#include "board_registers.h"
#include "board_state.h"
#include "hardware_access.h"
#include "library_conventions.h"
#include "scan_registers.h"
#include "scan_thread.h"

using namespace kodra;
using boardlib::PortIn16;

namespace {

constexpr DWORD kRingStorage = 135000;
constexpr DWORD kRingSpan = 134990;      // the ring wraps at the last whole scan below this
constexpr DWORD kReadyMargin = 5;        // a block leaves only with this many samples more in the ring
constexpr DWORD kSilentPolls = 600000;   // consecutive empty polls before the board counts as silent
constexpr WORD kBlockTooLong = 16;

enum CardScanStatus : WORD {
  kCardStarted = 0,
  kCardRunning = 1,
  kCardSilent = 2,
  kCardOverflow = 8,
  kCardStopped = 0x80,
};

struct CardScan {
  CardScan(WORD recordIndex, WORD boardsRequired) : record(recordIndex), boardsNeeded(boardsRequired) {}
  WORD record;         // board table record the instance works on
  WORD boardsNeeded;   // board count below which StartScan answers 19
  BoardPortSet board{};
  std::array<WORD, kRingStorage> ring{};
  std::atomic<DWORD> writeIndex{0}, readIndex{0};
  WORD channels = 0;
  WORD scansPerBlock = 0;
  DWORD blockTotal = 0;
  DWORD wrap = kRingSpan;
  bool dropPhase = true;
  DWORD dropped = 0;
  std::atomic<WORD> status{kCardStarted};
  std::atomic<WORD> stopFlag{0};
  ScanThread thread;
  LifetimeLock lock;
};

CardScan gCard0(0, 1);
CardScan gCard1(1, 2);

// Stores one sample from the FIFO; false when the ring is full (the write index would reach the
// read index), so unread samples are never overwritten.
bool TakeSample(CardScan& scan) {
  Locked guard(scan.lock);
  WORD sample = PortIn16(scan.board.bar4 + kFifoPort);
  if (scan.dropPhase) {
    if (++scan.dropped == DWORD(2) * scan.channels) scan.dropPhase = false;
    return true;
  }
  DWORD write = scan.writeIndex.load();
  DWORD next = write + 1 == scan.wrap ? 0 : write + 1;
  if (next == scan.readIndex.load()) return false;
  scan.ring[write] = sample;
  scan.writeIndex = next;
  return true;
}

DWORD WINAPI RunCardScan(LPVOID argument) {
  CardScan& scan = *static_cast<CardScan*>(argument);
  scan.status = kCardRunning;
  WORD end = kCardStopped;
  DWORD emptyPolls = 0;
  while (scan.stopFlag.load() == 0) {
    if (emptyPolls > kSilentPolls) {
      end = kCardSilent;
      break;
    }
    WORD fifo = PortIn16(scan.board.bar2 + kStatusRegister) & kStatusFifoMask;
    if (fifo == kStatusFifoOverflow) {
      end = kCardOverflow;
      break;
    }
    if (fifo == kStatusFifoReady) {
      if (!TakeSample(scan)) {
        end = kCardOverflow;
        break;
      }
      emptyPolls = 0;
    } else {
      boardlib::SleepMs(0);
      ++emptyPolls;
    }
  }
  StopPacerOn(scan.board);
  scan.status = end;
  return 0;
}

void StopCardScan(CardScan& scan) {
  if (!scan.thread.Started()) return;  // never started, or already stopped
  scan.stopFlag = 1;
  while (scan.thread.Alive()) boardlib::SleepMs(1);
  scan.thread.Release();
}

Status StartCardScan(CardScan& scan, WORD divisor, const WORD* enable, const WORD* code, WORD scansPerBlock) {
  if (gBoards.boardCount < scan.boardsNeeded) return kBoardIndexTooHigh;
  StopCardScan(scan);  // a running instance is ended before it is programmed again
  scan.dropPhase = true;
  scan.dropped = 0;
  scan.board = gBoards.boards[scan.record];
  StopPacerOn(scan.board);
  scan.channels = 0;
  if (Status result = WriteBoardCommandOn(scan.board, kCommandClearScanList)) return result;
  for (WORD channel = 0; channel < kScanChannels; ++channel) {
    if (enable[channel] == 0) continue;
    ++scan.channels;
    Status result = WriteBoardCommandOn(scan.board, ChannelCommand(kCommandAppendScanEntry, channel, code[channel]));
    if (result) return result;
  }
  if (Status result = WriteBoardCommandOn(scan.board, kCommandCloseScanList)) return result;
  ClearFifo(scan.board);
  scan.readIndex = 0;
  scan.writeIndex = 0;
  scan.scansPerBlock = scansPerBlock;
  scan.blockTotal = (DWORD(scansPerBlock) + 1) * scan.channels;
  // With no channel the scan still runs (and never leaves its drop phase).
  scan.wrap = scan.channels == 0 ? kRingSpan : kRingSpan - kRingSpan % scan.channels;
  // At most wrap - 1 samples are ever in the ring: a longer block could never be handed out.
  if (scan.blockTotal + kReadyMargin > scan.wrap - 1) return kBlockTooLong;
  scan.status = kCardStarted;
  scan.stopFlag = 0;
  if (!scan.thread.Start(RunCardScan, &scan, THREAD_PRIORITY_NORMAL)) return kThreadDidNotReport;
  LoadPacerOn(scan.board, divisor);
  return 0;
}

Status ReadCardStatus(CardScan& scan, WORD* rawBlock, WORD* channelBlock, DWORD* writeIndex, DWORD* readIndex,
                      WORD* status) {
  if (scan.status.load() != kCardRunning) {
    *status = scan.status.load();
    return 1;
  }
  DWORD write = scan.writeIndex.load(), read = scan.readIndex.load();
  DWORD available = write >= read ? write - read : write - read + scan.wrap;
  if (available < scan.blockTotal + kReadyMargin) return 1;
  const DWORD samples = DWORD(scan.channels) * scan.scansPerBlock;
  {
    Locked guard(scan.lock);
    *writeIndex = scan.writeIndex.load();
    *readIndex = scan.readIndex.load();
    *status = scan.status.load();
    DWORD index = scan.readIndex.load();
    for (DWORD i = 0; i < samples; ++i) {
      rawBlock[i] = scan.ring[index] & kSampleMask;
      if (++index == scan.wrap) index = 0;
    }
    scan.readIndex = index;
  }
  for (DWORD s = 0; s < scan.scansPerBlock; ++s)
    for (DWORD c = 0; c < scan.channels; ++c) channelBlock[c * scan.scansPerBlock + s] = rawBlock[s * scan.channels + c];
  return 0;
}

}  // namespace

BOARDLIB_EXPORT Status WINAPI Kodra_Card0_StartScan(WORD divisor, WORD* enable, WORD* code, WORD scansPerBlock) {
  return StartCardScan(gCard0, divisor, enable, code, scansPerBlock);
}

BOARDLIB_EXPORT Status WINAPI Kodra_Card0_ReadStatus(WORD* rawBlock, WORD* channelBlock, DWORD* writeIndex,
                                                     DWORD* readIndex, WORD* status) {
  return ReadCardStatus(gCard0, rawBlock, channelBlock, writeIndex, readIndex, status);
}

BOARDLIB_EXPORT void WINAPI Kodra_Card0_Stop() { StopCardScan(gCard0); }

BOARDLIB_EXPORT Status WINAPI Kodra_Card1_StartScan(WORD divisor, WORD* enable, WORD* code, WORD scansPerBlock) {
  return StartCardScan(gCard1, divisor, enable, code, scansPerBlock);
}

BOARDLIB_EXPORT Status WINAPI Kodra_Card1_ReadStatus(WORD* rawBlock, WORD* channelBlock, DWORD* writeIndex,
                                                     DWORD* readIndex, WORD* status) {
  return ReadCardStatus(gCard1, rawBlock, channelBlock, writeIndex, readIndex, status);
}

BOARDLIB_EXPORT void WINAPI Kodra_Card1_Stop() { StopCardScan(gCard1); }
