// The NV-102 paced read: every sample is taken raw into a heap block first and converted at the end,
// so a time-out leaves the caller's buffer untouched.
#include <memory>

#include "board_registers.h"
#include "board_state.h"
#include "hardware_access.h"
#include "input_range.h"
#include "library_conventions.h"

using namespace kodra;

namespace {

struct HeapBlockDeleter {
  void operator()(WORD* block) const { boardlib::Hardware().heapFree(block); }
};
using HeapBlock = std::unique_ptr<WORD, HeapBlockDeleter>;

}  // namespace

BOARDLIB_EXPORT Status WINAPI Lumet_AdsPacer(float* buffer, WORD count, WORD divisor) {
  // A block of no words may legally come back null: count 0 needs no block.
  HeapBlock block(count == 0 ? nullptr : static_cast<WORD*>(boardlib::Hardware().heapAlloc(count * sizeof(WORD))));
  if (count != 0 && block == nullptr) return kNoMemory;
  if (!ActiveBoardValid()) return kBoardIndexTooHigh;
  const WORD code = gBoards.rangeCode;
  const BoardPortSet& board = gBoards.activePortSet;
  ClearFifo(board);
  LoadPacerOn(board, divisor);  // left running
  WORD* raw = block.get();
  for (WORD i = 0; i < count; ++i) {
    if (!WaitForSample(board)) return kAdTimeout;
    raw[i] = boardlib::PortIn16(board.bar4 + kFifoPort) & kSampleMask;
  }
  for (WORD i = 0; i < count; ++i) buffer[i] = RawToVolts(raw[i], code);
  return 0;
}
