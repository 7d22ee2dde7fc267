// Register map, command words and status codes of the NV-104/NV-105 family.
#pragma once

#include <windows.h>

#include "library_conventions.h"

namespace kodra {

using Status = boardlib::Status;

// Offsets from the four I/O ranges.
constexpr WORD kTimerCounter0 = 0x0;  // from BAR1: the pacer
constexpr WORD kTimerCounter1 = 0x4;  // from BAR1: the trigger-scan counter
constexpr WORD kTimerCounter2 = 0x8;  // from BAR1: the delay counter
constexpr WORD kTimerControl = 0xC;   // from BAR1
constexpr WORD kStatusRegister = 0x0;    // from BAR2: read status, write command and mode words
constexpr WORD kSoftwareTrigger = 0x4;   // from BAR2: 0xFFFF starts one conversion
constexpr WORD kDigitalPort = 0x0;       // from BAR3
constexpr WORD kFifoPort = 0x0;          // from BAR4: read the FIFO
constexpr WORD kDaChannel0 = 0x0;        // from BAR4
constexpr WORD kDaChannel1 = 0x4;        // from BAR4

// Status bits (BAR2).
constexpr WORD kStatusHandshake = 0x0004;
constexpr WORD kStatusSampleBit = 0x0020;
constexpr WORD kSampleMask = 0x0FFF;

// Direct words to BAR2 and BAR2 + 4.
constexpr WORD kHandshakeReset = 0xFFFF;
constexpr WORD kFifoClearFirst = 0x2000;
constexpr WORD kFifoClearSecond = 0xA000;
constexpr WORD kStartConversion = 0xFFFF;
constexpr WORD kHandshakeCompletion = 0x2000;

// Commands sent through the handshake.
constexpr WORD kCommandSingleChannel = 0x8400;
constexpr WORD kCommandClearScanList = 0xC000;
constexpr WORD kCommandAppendScanEntry = 0xD000;
constexpr WORD kCommandCloseScanList = 0xD400;
constexpr WORD ChannelCommand(WORD command, WORD channel, WORD code) {
  return WORD(command | (code & 0xF) << 6 | (channel & 0x1F));
}

// 8254 control words.
constexpr WORD kControlPacer = 0x34;         // counter 0, mode 2
constexpr WORD kControlTriggerCounter = 0x74; // counter 1, mode 2
constexpr WORD kControlDelayCounter = 0xB0;  // counter 2, mode 0
constexpr WORD kStoppedCount = 1;

// Poll limits: one read and this many more.
constexpr DWORD kHandshakeExtraPolls = 0x7FFE;
constexpr DWORD kSampleExtraPolls = 0xFFFA;

// Status codes of the family.
enum StatusCode : boardlib::Status {
  kOpenFailed = 1,
  kHandshakeTimeout = 3,
  kAdTimeout = 9,
  kNoBoardFound = 11,
  kBadDaChannel = 13,
  kBoardIndexTooHigh = 19,
  kNoMemory = 25,
};

// Driver version reported without asking the kernel side, and the library's own version.
constexpr WORD kDriverVersion = 0x210;
constexpr WORD kLibraryVersion = 0x201;

}  // namespace kodra
