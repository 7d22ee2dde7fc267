// Status bits, mode words and status codes of the scans, acquisitions and test functions.
#pragma once

#include <windows.h>

#include "board_registers.h"

namespace kodra {

// Status register (BAR2).
constexpr WORD kStatusCounter2Out = 0x0001;
constexpr WORD kStatusTriggerSeen = 0x0008;
constexpr WORD kStatusFifoMask = 0x0060;
constexpr WORD kStatusFifoReady = 0x0060;
constexpr WORD kStatusFifoOverflow = 0x0020;

// Mode words written straight to BAR2.
constexpr WORD kModeStopScan = 0xF000;
constexpr WORD kModeTestFirst = 0x6000, kModeTestSecond = 0xE000;
constexpr WORD kModeVerCTriggered0 = 0xEC00, kModeVerCTriggered1 = 0xFC00;

enum ScanStatusCode : boardlib::Status {
  kNoScale = 5,
  kAboveHighLimit = 7,
  kBelowLowLimit = 8,
  kBadAlarmType = 10,
  kEntryOutOfRange = 12,
  kDelayTooLong = 14,
  kDelayTimeout = 15,
  kStopTimeout = 18,
  kTooFewBoards = 22,
  kFunStopTimeout = 24,
};

constexpr int kScanChannels = 32;

}  // namespace kodra
