// The microsecond delay on counter 2 and the four test functions: a wave played on D/A channel 0
// while the pacer samples, then the samples checked against limits. All run on the caller's thread.
#include <cmath>
#include <vector>

#include "board_registers.h"
#include "hardware_access.h"
#include "input_range.h"
#include "library_conventions.h"
#include "magic_scan_state.h"
#include "scan_registers.h"

using namespace kodra;
using boardlib::PortIn16;
using boardlib::PortOut16;

namespace {

constexpr WORD kLongestDelayUs = 0x1FFF;
constexpr WORD kTimerCountsPerUs = 8;
constexpr DWORD kDelayPolls = 6553500;
constexpr DWORD kTestHandshakeExtraPolls = 0x7FF8;
constexpr DWORD kDropExtraPolls = 100000;
constexpr WORD kDroppedTestSamples = 5;
constexpr WORD kFullCode = 4095, kMidCode = 2048;
constexpr double kPi = 3.14159265358979323846;

bool HasScale(WORD code) { return code < kRangeCodeCount && kInputRangeTable[code].fullScale != 0.0f; }

void BuildSine(WORD points, float amplitude) {
  const double step = 2 * kPi / points;
  const double scale = amplitude * 0.1 * 2047;
  double angle = 0;
  for (WORD k = 0; k < points; ++k, angle += step) gWaveTable[k] = WORD(int(std::sin(angle) * scale) + kMidCode);
}

// Wave type 1: 4095 then 0; wave type 2: 4095 then 2048; anything else a sine. The entry at the
// middle takes the second part's value.
void BuildWave(WORD waveType, WORD points, float amplitude) {
  if (waveType != 1 && waveType != 2) return BuildSine(points, amplitude);
  const WORD low = waveType == 1 ? 0 : kMidCode;
  for (WORD k = 0; k < points; ++k) gWaveTable[k] = k < points / 2 ? kFullCode : low;
}

void StopCounters01() {
  StopPacer();
  StopTriggerCounter();
}

void Play(const BoardPortSet& board, WORD points, WORD repeat, WORD divisor) {
  LoadPacer(divisor);
  for (WORD r = 0; r < repeat; ++r)
    for (WORD k = 0; k < points; ++k) PortOut16(board.bar4 + kDaChannel0, gWaveTable[k]);
  PortOut16(board.bar4 + kDaChannel0, gWaveTable[0]);
  StopPacer();
}

// Drops samples, each waited for through bit 5: false on a time-out.
bool DropSamples(const BoardPortSet& board, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    bool ready = false;
    for (DWORD poll = 0; poll <= kDropExtraPolls && !ready; ++poll)
      ready = (PortIn16(board.bar2 + kStatusRegister) & kStatusSampleBit) != 0;
    if (!ready) return false;
    PortIn16(board.bar4 + kFifoPort);
  }
  return true;
}

WORD ReadRaw(const BoardPortSet& board) { return PortIn16(board.bar4 + kFifoPort) & kSampleMask; }

struct Extremes {
  float minimum = 10.0f, maximum = -10.0f;
  void Take(float volts) {
    if (volts < minimum) minimum = volts;
    if (volts > maximum) maximum = volts;
  }
  Status Result(float lowLimit, float highLimit) const {
    if (maximum > highLimit) return kAboveHighLimit;
    if (minimum < lowLimit) return kBelowLowLimit;
    return 0;
  }
};

// The common start of M_FUN_1 and M_FUN_2: handshake reset, list cleared, the single channel 0 set.
Status PrepareSingleChannel(const BoardPortSet& board) {
  PortOut16(board.bar2 + kStatusRegister, kHandshakeReset);
  bool set = false;
  for (DWORD poll = 0; poll <= kTestHandshakeExtraPolls && !set; ++poll)
    set = (PortIn16(board.bar2 + kStatusRegister) & kStatusHandshake) != 0;
  if (!set || WriteBoardCommand(kCommandClearScanList) != 0) return kHandshakeTimeout;
  return 0;
}

Status SelectChannel0(const BoardPortSet& board, WORD code) {
  StopCounters01();
  PortOut16(board.bar2 + kStatusRegister, kModeTestFirst);
  PortOut16(board.bar2 + kStatusRegister, kModeTestSecond);
  return WriteBoardCommand(ChannelCommand(kCommandSingleChannel, 0, code)) != 0 ? Status(kHandshakeTimeout) : 0;
}

Status RunListTest(WORD waveType, WORD points, WORD repeat, float amplitude, WORD divisor, WORD adCount,
                   const WORD* enable, const WORD* code, float* adBuffer, float lowLimit, float highLimit) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet board = gBoards.activePortSet;
  StopPacer();
  if (WriteBoardCommand(kCommandClearScanList) != 0) return kHandshakeTimeout;
  std::vector<WORD> entryCodes;
  for (WORD channel = 0; channel < kScanChannels; ++channel) {
    if (enable[channel] == 0) continue;
    if (!HasScale(code[channel])) return kNoScale;
    entryCodes.push_back(code[channel]);
    if (WriteBoardCommand(ChannelCommand(kCommandAppendScanEntry, channel, code[channel])) != 0)
      return kHandshakeTimeout;
  }
  BuildWave(waveType, points, amplitude);
  StopCounters01();
  if (WriteBoardCommand(kCommandCloseScanList) != 0) return kHandshakeTimeout;
  ClearFifo(board);
  Play(board, points, repeat, divisor);
  if (!DropSamples(board, entryCodes.size())) return kStopTimeout;
  Extremes extremes;
  const size_t entries = entryCodes.size();
  for (WORD s = 0; s < adCount; ++s)
    for (size_t k = 0; k < entries; ++k) {
      float volts = RawToVolts(ReadRaw(board), entryCodes[k]);
      adBuffer[k * adCount + s] = volts;
      extremes.Take(volts);
    }
  return extremes.Result(lowLimit, highLimit);
}

}  // namespace

BOARDLIB_EXPORT Status WINAPI Kodra_DelayUs(WORD microseconds) {
  if (microseconds >= kLongestDelayUs) return kDelayTooLong;
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;  // no selected board: no timer is touched
  const BoardPortSet& board = gBoards.activePortSet;
  const WORD count = WORD(microseconds * kTimerCountsPerUs);
  PortOut16(board.bar1 + kTimerControl, kControlDelayCounter);
  PortOut16(board.bar1 + kTimerCounter2, count & 0xFF);
  PortOut16(board.bar1 + kTimerCounter2, count >> 8);
  for (DWORD poll = 0; poll <= kDelayPolls; ++poll)
    if (PortIn16(board.bar2 + kStatusRegister) & kStatusCounter2Out) return 0;
  return kDelayTimeout;
}

BOARDLIB_EXPORT Status WINAPI Kodra_M_FUN_1(WORD points, WORD repeat, float amplitude, WORD divisor, WORD adCount,
                                            WORD code, float* adBuffer, float lowLimit, float highLimit) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet board = gBoards.activePortSet;
  if (Status result = PrepareSingleChannel(board)) return result;
  BuildSine(points, amplitude);
  if (Status result = SelectChannel0(board, code)) return result;
  Play(board, points, repeat, divisor);
  if (!HasScale(code)) return kNoScale;
  if (!DropSamples(board, kDroppedTestSamples)) return kStopTimeout;
  Extremes extremes;
  for (WORD s = 0; s < adCount; ++s) {
    adBuffer[s] = RawToVolts(ReadRaw(board), code);
    extremes.Take(adBuffer[s]);
  }
  return extremes.Result(lowLimit, highLimit);
}

BOARDLIB_EXPORT Status WINAPI Kodra_M_FUN_2(WORD points, WORD repeat, WORD* daTable, WORD divisor, WORD adCount,
                                            WORD code, WORD* adBuffer) {
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const BoardPortSet board = gBoards.activePortSet;
  if (Status result = PrepareSingleChannel(board)) return result;
  for (WORD k = 0; k < points; ++k) gWaveTable[k] = daTable[k];
  if (Status result = SelectChannel0(board, code)) return result;
  Play(board, points, repeat, divisor);
  if (!DropSamples(board, kDroppedTestSamples)) return kStopTimeout;
  for (WORD s = 0; s < adCount; ++s) adBuffer[s] = ReadRaw(board);
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_M_FUN_3(WORD points, WORD repeat, float amplitude, WORD divisor, WORD adCount,
                                            WORD* enable, WORD* code, float* adBuffer, float lowLimit,
                                            float highLimit) {
  return RunListTest(0, points, repeat, amplitude, divisor, adCount, enable, code, adBuffer, lowLimit, highLimit);
}

BOARDLIB_EXPORT Status WINAPI Kodra_M_FUN_4(WORD waveType, WORD points, WORD repeat, float amplitude, WORD divisor,
                                            WORD adCount, WORD* enable, WORD* code, float* adBuffer, float lowLimit,
                                            float highLimit) {
  return RunListTest(waveType, points, repeat, amplitude, divisor, adCount, enable, code, adBuffer, lowLimit,
                     highLimit);
}
