#include "board_state.h"

#include "board_registers.h"
#include "family_traits.h"
#include "hardware_access.h"
#include "input_range.h"
#include "pci_config.h"

namespace kodra {

using boardlib::PortIn16;
using boardlib::PortOut16;

BoardState gBoards;

namespace {

constexpr BYTE kLastScannedBus = 9;
constexpr BYTE kDevicesPerBus = 32;
constexpr BYTE kFirstIoBarRegister = 5;  // registers 5..8: PCI BAR1..BAR4

WORD ReadIoBar(BYTE bus, BYTE device, BYTE reg) {
  boardlib::WritePciConfigAddress(bus, device, 0, reg);
  return boardlib::ReadPciConfigLowWord() & 0xFFFE;
}

// One read and at most extraPolls more, until the masked status equals wanted.
bool WaitForStatus(WORD statusPort, WORD mask, WORD wanted, DWORD extraPolls) {
  for (DWORD poll = 0; poll <= extraPolls; ++poll)
    if ((PortIn16(statusPort) & mask) == wanted) return true;
  return false;
}

void LoadCounter(const BoardPortSet& board, WORD control, WORD counterOffset, WORD count) {
  PortOut16(board.bar1 + kTimerControl, control);
  PortOut16(board.bar1 + counterOffset, count & 0xFF);
  PortOut16(board.bar1 + counterOffset, count >> 8);
}

}  // namespace

Status ScanPciBoards() {
  gBoards.boardCount = 0;
  for (BYTE bus = 0; bus <= kLastScannedBus; ++bus) {
    for (BYTE device = 0; device < kDevicesPerBus; ++device) {
      boardlib::WritePciConfigAddress(bus, device, 0, 0);
      WORD vendor = boardlib::ReadPciConfigLowWord();
      WORD deviceId = boardlib::ReadPciConfigHighWord();
      if (vendor != kFamilyTraits.pciVendor || deviceId != kFamilyTraits.pciDevice) continue;
      // The table holds 16 boards; further boards are not taken.
      if (gBoards.boardCount >= kMaxBoards) continue;
      BoardPortSet found{ReadIoBar(bus, device, kFirstIoBarRegister), ReadIoBar(bus, device, kFirstIoBarRegister + 1),
                         ReadIoBar(bus, device, kFirstIoBarRegister + 2),
                         ReadIoBar(bus, device, kFirstIoBarRegister + 3)};
      gBoards.boards[gBoards.boardCount++] = found;
      gBoards.activePortSet = found;
      gBoards.scanned = 1;
    }
  }
  return gBoards.boardCount > 0 ? 0 : 20;
}

Status WriteBoardCommandOn(const BoardPortSet& board, WORD command) {
  const WORD status = board.bar2 + kStatusRegister;
  if ((PortIn16(status) & kStatusHandshake) == 0) PortOut16(status, kHandshakeReset);
  if (!WaitForStatus(status, kStatusHandshake, kStatusHandshake, kHandshakeExtraPolls)) return kHandshakeTimeout;
  PortOut16(status, command & ~kHandshakeCompletion);
  if (!WaitForStatus(status, kStatusHandshake, 0, kHandshakeExtraPolls)) return kHandshakeTimeout;
  PortOut16(status, command | kHandshakeCompletion);
  if (!WaitForStatus(status, kStatusHandshake, kStatusHandshake, kHandshakeExtraPolls)) return kHandshakeTimeout;
  return 0;
}

Status WriteBoardCommand(WORD command) { return WriteBoardCommandOn(gBoards.activePortSet, command); }

Status WriteBoardCommandTo(WORD board, WORD command) {
  return board < kMaxBoards ? WriteBoardCommandOn(gBoards.boards[board], command) : Status(kBoardIndexTooHigh);
}

void LoadPacerOn(const BoardPortSet& board, WORD divisor) { LoadCounter(board, kControlPacer, kTimerCounter0, divisor); }
void StopPacerOn(const BoardPortSet& board) { LoadCounter(board, kControlPacer, kTimerCounter0, kStoppedCount); }
void LoadPacer(WORD divisor) { LoadPacerOn(gBoards.activePortSet, divisor); }
void StopPacer() { StopPacerOn(gBoards.activePortSet); }

void LoadPacerOn(WORD board, WORD divisor) {
  if (board < kMaxBoards) LoadPacerOn(gBoards.boards[board], divisor);
}

void StopPacerOn(WORD board) {
  if (board < kMaxBoards) StopPacerOn(gBoards.boards[board]);
}

void LoadTriggerCounter(WORD divisor) {
  LoadCounter(gBoards.activePortSet, kControlTriggerCounter, kTimerCounter1, divisor);
}

void StopTriggerCounter() { LoadCounter(gBoards.activePortSet, kControlTriggerCounter, kTimerCounter1, kStoppedCount); }

void ClearFifo(const BoardPortSet& board) {
  PortOut16(board.bar2 + kStatusRegister, kFifoClearFirst);
  PortOut16(board.bar2 + kStatusRegister, kFifoClearSecond);
}

bool WaitForSample(const BoardPortSet& board) {
  return WaitForStatus(board.bar2 + kStatusRegister, kStatusSampleBit, kStatusSampleBit, kSampleExtraPolls);
}

float ReadSampleVolts(const BoardPortSet& board) {
  WORD raw = PortIn16(board.bar4 + kFifoPort) & kSampleMask;
  return RawToVolts(raw, gBoards.rangeCode);
}

}  // namespace kodra
