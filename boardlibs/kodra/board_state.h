// Process-wide state of the family library: the board table, the active board, handles.
#pragma once

#include <windows.h>

#include <array>

#include "library_conventions.h"

namespace kodra {
using Status = boardlib::Status;
}

namespace kodra {

struct BoardPortSet {
  WORD bar1;  // 8254 timer
  WORD bar2;  // command and status
  WORD bar3;  // digital I/O
  WORD bar4;  // A/D FIFO and D/A
};

constexpr int kMaxBoards = 16;
constexpr WORD kNoActiveBoard = 100;

struct BoardState {
  std::array<BoardPortSet, kMaxBoards> boards{};
  WORD boardCount = 0;
  WORD scanned = 0;  // 1 once a scan has found a board
  BoardPortSet activePortSet{};
  WORD activeIndex = kNoActiveBoard;
  WORD rangeCode = 0;  // low five bits of the last configuration code
  HANDLE deviceInterface = nullptr;
  HANDLE kernelDevice = nullptr;
};

extern BoardState gBoards;

// True when the active index names a board of the table; every per-board entry point asks this.
inline bool ActiveBoardValid() { return gBoards.activeIndex < gBoards.boardCount; }

// Scans buses 0 to 9, function 0, for the family's boards: 0 when one was found, else 20.
boardlib::Status ScanPciBoards();

// The command handshake on a board's BAR2: 0 or 3.
boardlib::Status WriteBoardCommandOn(const BoardPortSet& board, WORD command);
boardlib::Status WriteBoardCommand(WORD command);
boardlib::Status WriteBoardCommandTo(WORD board, WORD command);

// 8254 routines.
void LoadPacerOn(const BoardPortSet& board, WORD divisor);
void StopPacerOn(const BoardPortSet& board);
void LoadPacer(WORD divisor);
void StopPacer();
void LoadPacerOn(WORD board, WORD divisor);
void StopPacerOn(WORD board);
void LoadTriggerCounter(WORD divisor);
void StopTriggerCounter();

// The FIFO clear of BAR2 and one polled sample wait: true when bit 5 came up.
void ClearFifo(const BoardPortSet& board);
bool WaitForSample(const BoardPortSet& board);
// Reads the FIFO and converts with the current range code.
float ReadSampleVolts(const BoardPortSet& board);

}  // namespace kodra
