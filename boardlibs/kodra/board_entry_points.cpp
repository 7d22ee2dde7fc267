// Per-board entry points (digital port, D/A, polled and paced A/D), channel configuration and the
// raw counter entry points.
#include "board_registers.h"
#include "board_state.h"
#include "hardware_access.h"
#include "library_conventions.h"

using namespace kodra;
using boardlib::PortIn16;
using boardlib::PortIn8;
using boardlib::PortOut16;
using boardlib::PortOut8;

namespace {

void StartConversion(const BoardPortSet& board) { PortOut16(board.bar2 + kSoftwareTrigger, kStartConversion); }

BYTE CounterControl(WORD counter, WORD mode) { return BYTE(counter << 6 | mode << 1); }
constexpr BYTE kAccessLowThenHigh = 0x30;

void SetCounterAt(WORD base, WORD counter, WORD mode, WORD value) {
  PortOut8(base + kTimerControl, BYTE(CounterControl(counter, mode) | kAccessLowThenHigh));
  PortOut8(base + 4 * counter, BYTE(value));
  PortOut8(base + 4 * counter, BYTE(value >> 8));
}

WORD ReadCounterAt(WORD base, WORD counter, WORD mode) {
  PortOut8(base + kTimerControl, CounterControl(counter, mode));
  WORD low = PortIn8(base + 4 * counter);
  WORD high = PortIn8(base + 4 * counter);
  return WORD(low | high << 8);
}

}  // namespace

BOARDLIB_EXPORT Status WINAPI Kodra_Di(WORD* value) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  *value = PortIn16(gBoards.activePortSet.bar3 + kDigitalPort);
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_Do(WORD value) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  PortOut16(gBoards.activePortSet.bar3 + kDigitalPort, value);
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_Da(WORD channel, WORD value) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  if (channel > 1) return kBadDaChannel;
  PortOut16(gBoards.activePortSet.bar4 + (channel == 0 ? kDaChannel0 : kDaChannel1), value);
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_AdPolling(float* volts) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet& board = gBoards.activePortSet;
  ClearFifo(board);
  StartConversion(board);
  if (!WaitForSample(board)) return kAdTimeout;
  *volts = ReadSampleVolts(board);
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_AdsPolling(float* buffer, WORD count) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet& board = gBoards.activePortSet;
  ClearFifo(board);
  for (WORD i = 0; i < count; ++i) {
    StartConversion(board);
    if (!WaitForSample(board)) return kAdTimeout;
    buffer[i] = ReadSampleVolts(board);
  }
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_AdsPacer(float* buffer, WORD count, WORD divisor) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet& board = gBoards.activePortSet;
  ClearFifo(board);
  LoadPacerOn(board, divisor);
  for (WORD i = 0; i < count; ++i) {
    if (!WaitForSample(board)) return kAdTimeout;  // the pacer is left running
    buffer[i] = ReadSampleVolts(board);
  }
  return 0;
}

// Without a selected board no base is known: nothing is sent and the code is not taken.
BOARDLIB_EXPORT Status WINAPI Kodra_SetChannelConfig(WORD channel, WORD code) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  gBoards.rangeCode = code & 0x1F;
  return WriteBoardCommand(ChannelCommand(kCommandSingleChannel, channel, code));
}

BOARDLIB_EXPORT void WINAPI Kodra_SetCounter(WORD base, WORD counter, WORD mode, WORD value) {
  SetCounterAt(base, counter, mode, value);
}

BOARDLIB_EXPORT WORD WINAPI Kodra_ReadCounter(WORD base, WORD counter, WORD mode) {
  return ReadCounterAt(base, counter, mode);
}

BOARDLIB_EXPORT void WINAPI Kodra_SetCounterA(WORD counter, WORD mode, WORD value) {
  if (ActiveBoardValid()) SetCounterAt(gBoards.activePortSet.bar1, counter, mode, value);
}

BOARDLIB_EXPORT WORD WINAPI Kodra_ReadCounterA(WORD counter, WORD mode) {
  return ActiveBoardValid() ? ReadCounterAt(gBoards.activePortSet.bar1, counter, mode) : 0;
}
