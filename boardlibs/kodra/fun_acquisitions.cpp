// FunA, FunB and FunC: a fixed number of paced scan samples per board into caller buffers, taken by
// a thread of the library (FunA and FunC from boards 0 and 1 at once, FunB from board 0).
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

constexpr DWORD kPollsBetweenStopLooks = 10000;
constexpr WORD kListEnd = 0xFFFF;

enum FunStatus : WORD { kFunStarted = 0, kFunRunning = 1, kFunOverflow = 8, kFunEnded = 0x80 };

struct FunBoard {
  BoardPortSet ports{};
  WORD* buffer = nullptr;
  DWORD count = 0;
  std::atomic<DWORD> stored{0};
};

struct FunAcquisition {
  explicit FunAcquisition(int boards) : boardsUsed(boards) {}
  int boardsUsed;
  std::array<FunBoard, 2> boards{};
  std::atomic<WORD> status{kFunStarted};
  std::atomic<WORD> stopFlag{0};
  ScanThread thread;
  LifetimeLock lock;
};

FunAcquisition gFunA(2);
FunAcquisition gFunB(1);
FunAcquisition gFunC(2);

// One poll of a board: 0 to go on, else the end status.
WORD PollBoard(FunAcquisition& fun, int index) {
  FunBoard& board = fun.boards[index];
  WORD fifo = PortIn16(board.ports.bar2 + kStatusRegister) & kStatusFifoMask;
  if (fifo == kStatusFifoOverflow) return kFunOverflow;
  if (fifo != kStatusFifoReady) return 0;
  WORD sample = PortIn16(board.ports.bar4 + kFifoPort);
  DWORD stored = board.stored.load();
  if (stored < board.count) {
    board.buffer[stored] = sample;
    board.stored = stored + 1;
    return 0;
  }
  for (int other = 0; other < fun.boardsUsed; ++other)
    if (fun.boards[other].stored.load() < fun.boards[other].count) return 0;  // dropped
  return kFunEnded;
}

DWORD WINAPI RunFun(LPVOID argument) {
  FunAcquisition& fun = *static_cast<FunAcquisition*>(argument);
  {
    Locked guard(fun.lock);
    fun.status = kFunRunning;
  }
  WORD end = 0;
  while (end == 0) {
    for (DWORD poll = 0; poll < kPollsBetweenStopLooks && end == 0; ++poll)
      for (int index = 0; index < fun.boardsUsed && end == 0; ++index) end = PollBoard(fun, index);
    if (end != 0) break;
    Locked guard(fun.lock);
    if (fun.stopFlag.load() != 0) end = kFunEnded;
  }
  for (int index = 0; index < fun.boardsUsed; ++index) StopPacerOn(fun.boards[index].ports);
  Locked guard(fun.lock);
  fun.status = end;
  return 0;
}

Status StopFun(FunAcquisition& fun) {
  if (!fun.thread.Started()) return 0;  // never started, or released already
  {
    Locked guard(fun.lock);
    fun.stopFlag = 1;
  }
  constexpr int kStopWaits = 1000;
  for (int wait = 0; wait < kStopWaits; ++wait) {
    boardlib::SleepMs(1);
    WORD status;
    {
      Locked guard(fun.lock);
      status = fun.status.load();
    }
    if (status == kFunEnded || status == kFunOverflow) {
      fun.thread.Release();
      return 0;
    }
  }
  return kFunStopTimeout;  // thread handle and lock stay
}

// The channel entries of one board: from an enable array, or from a channel list.
struct ChannelSource {
  const WORD* channels;  // enable array by channel, or channel list
  const WORD* codes;
  bool isList;
};

Status AppendEntries(const BoardPortSet& board, const ChannelSource& source) {
  for (WORD i = 0; i < kScanChannels; ++i) {
    WORD channel = i;
    if (source.isList) {
      channel = source.channels[i];
      if (channel == kListEnd || channel >= kScanChannels) break;
    } else if (source.channels[i] == 0) {
      continue;
    }
    if (Status result = WriteBoardCommandOn(board, ChannelCommand(kCommandAppendScanEntry, channel, source.codes[i])))
      return result;
  }
  return 0;
}

struct FunBoardArgs {
  WORD divisor;
  ChannelSource source;
  WORD* buffer;
  DWORD count;
};

Status StartFun(FunAcquisition& fun, const FunBoardArgs* args, short priority) {
  if (gBoards.boardCount < fun.boardsUsed) return kTooFewBoards;
  if (fun.thread.Alive())
    if (Status result = StopFun(fun)) return result;
  fun.thread.Release();
  const int used = fun.boardsUsed;
  for (int b = 0; b < used; ++b) fun.boards[b].ports = gBoards.boards[b];
  gBoards.activePortSet = gBoards.boards[0];  // the active index is left as it is
  for (int b = 0; b < used; ++b) StopPacerOn(fun.boards[b].ports);
  for (int b = 0; b < used; ++b)
    if (Status result = WriteBoardCommandOn(fun.boards[b].ports, kCommandClearScanList)) return result;
  for (int b = 0; b < used; ++b) ClearFifo(fun.boards[b].ports);
  // From here the active port set keeps the last board's command and status port.
  gBoards.activePortSet.bar2 = fun.boards[used - 1].ports.bar2;
  for (int b = 0; b < used; ++b) {
    fun.boards[b].buffer = args[b].buffer;
    fun.boards[b].count = args[b].count;
    fun.boards[b].stored = 0;
    if (Status result = AppendEntries(fun.boards[b].ports, args[b].source)) return result;
  }
  for (int b = 0; b < used; ++b)
    if (Status result = WriteBoardCommandOn(fun.boards[b].ports, kCommandCloseScanList)) return result;
  fun.status = kFunStarted;
  fun.stopFlag = 0;
  if (!fun.thread.Start(RunFun, &fun, FilteredPriority(priority))) return kThreadDidNotReport;
  if (Status result = AwaitThreadReport(fun.status, fun.lock)) return result;  // the pacers stay unloaded
  for (int b = 0; b < used; ++b) LoadPacerOn(fun.boards[b].ports, args[b].divisor);
  return 0;
}

WORD ReadFunStatus(FunAcquisition& fun) {
  Locked guard(fun.lock);
  return fun.status.load();
}

}  // namespace

BOARDLIB_EXPORT Status WINAPI Kodra_FunA_Start(WORD divisor0, WORD* enable0, WORD* code0, WORD* buffer0, DWORD count0,
                                               WORD divisor1, WORD* enable1, WORD* code1, WORD* buffer1, DWORD count1,
                                               short priority) {
  const FunBoardArgs args[2] = {{divisor0, {enable0, code0, false}, buffer0, count0},
                                {divisor1, {enable1, code1, false}, buffer1, count1}};
  return StartFun(gFunA, args, priority);
}

BOARDLIB_EXPORT Status WINAPI Kodra_FunB_Start(WORD divisor, WORD* enable, WORD* code, WORD* buffer, DWORD count,
                                               short priority) {
  const FunBoardArgs args[1] = {{divisor, {enable, code, false}, buffer, count}};
  return StartFun(gFunB, args, priority);
}

BOARDLIB_EXPORT Status WINAPI Kodra_FunC_Start(WORD divisor0, WORD* list0, WORD* code0, WORD* buffer0, DWORD count0,
                                               WORD divisor1, WORD* list1, WORD* code1, WORD* buffer1, DWORD count1,
                                               short priority) {
  const FunBoardArgs args[2] = {{divisor0, {list0, code0, true}, buffer0, count0},
                                {divisor1, {list1, code1, true}, buffer1, count1}};
  return StartFun(gFunC, args, priority);
}

BOARDLIB_EXPORT WORD WINAPI Kodra_FunA_ReadStatus() { return ReadFunStatus(gFunA); }
BOARDLIB_EXPORT WORD WINAPI Kodra_FunB_ReadStatus() { return ReadFunStatus(gFunB); }
BOARDLIB_EXPORT WORD WINAPI Kodra_FunC_ReadStatus() { return ReadFunStatus(gFunC); }

BOARDLIB_EXPORT Status WINAPI Kodra_FunA_Stop() { return StopFun(gFunA); }
BOARDLIB_EXPORT Status WINAPI Kodra_FunB_Stop() { return StopFun(gFunB); }
BOARDLIB_EXPORT Status WINAPI Kodra_FunC_Stop() { return StopFun(gFunC); }

BOARDLIB_EXPORT Status WINAPI Kodra_FunA_Get(DWORD* stored0, DWORD* stored1) {
  *stored0 = gFunA.boards[0].stored.load();
  *stored1 = gFunA.boards[1].stored.load();
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_FunB_Get(DWORD* stored) {
  *stored = gFunB.boards[0].stored.load();
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_FunC_Get(DWORD* stored0, DWORD* stored1) {
  *stored0 = gFunC.boards[0].stored.load();
  *stored1 = gFunC.boards[1].stored.load();
  return 0;
}
