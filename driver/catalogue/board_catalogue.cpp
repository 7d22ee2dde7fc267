#include "catalogue/board_catalogue.h"

#include <windows.h>

#include <cstring>

#include "binding/entry_points.h"
#include "core/library_loader.h"
#include "core/windows_version.h"

namespace brelix {

BoardDescription BoardCatalogue[kBoardCount];
BoardDescription InstalledBoards[kBoardCount];
uint32_t BoardDisplayOrder[kDisplayOrderLength];
uint32_t WindowsVersionCode = 0;

namespace {

constexpr const char kUnknown[] = "Unknown";
// AcquisitionModes bits that ModeList lists, in this order; bit 10 is never offered.
constexpr uint32_t kListedModeBits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};

void SetUnknownWhenEmpty(char* field, size_t width) {
  if (field[0] == '\0') std::strncpy(field, kUnknown, width - 1);
}

}  // namespace

void LoadBoardLibraries() {
  BoardDescription& first = BoardCatalogue[0];
  // A library whose dependencies are missing must not put up a system message box at host start.
  UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) {
    char name[kLibraryNameWidth + 1] = {};
    std::memcpy(name, first.LibraryNames[k], kLibraryNameWidth);
    first.LibraryHandles[k] = name[0] != '\0' ? LoadLibraryByName(name) : nullptr;
  }
  SetErrorMode(previous_mode);
  first.LibraryHandles[0] = nullptr;
  for (uint32_t index = 1; index < kBoardCount; ++index) {
    for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) {
      BoardCatalogue[index].LibraryHandles[k] = first.LibraryHandles[k];
    }
  }
}

namespace {

// Releases what an earlier build still holds, so a repeated initialisation adds no references.
void ReleaseHeldLibraries() {
  BoardDescription& first = BoardCatalogue[0];
  for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) {
    if (first.LibraryHandles[k] != nullptr) FreeLibrary(first.LibraryHandles[k]);
    first.LibraryHandles[k] = nullptr;
  }
}

void ClearHandleCopies(BoardDescription* records) {
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    std::memset(records[index].LibraryHandles, 0, sizeof(records[index].LibraryHandles));
  }
}

}  // namespace

void ClearRoutineTable(uint32_t index) {
  if (index >= kBoardCount) return;
  RoutineTable& table = BoardCatalogue[index].Routines;
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
    if (slot != Extra20) ClearRoutineSlot(table, slot);
  }
}

void CompleteBoardDescription(uint32_t index) {
  if (index >= kBoardCount) return;
  BoardDescription& record = BoardCatalogue[index];
  SetUnknownWhenEmpty(record.Vendor, sizeof(record.Vendor));
  SetUnknownWhenEmpty(record.ModelText, sizeof(record.ModelText));
  std::memset(record.LibraryHandles, 0, sizeof(record.LibraryHandles));
  uint32_t position = 0;
  for (uint32_t bit : kListedModeBits) {
    uint32_t mode = 1u << bit;
    if ((record.AcquisitionModes & mode) != 0) record.ModeList[position++] = mode;
  }
}

void DescribeBoardType(uint32_t index, DescribeFunction describe, uint32_t version_code) {
  if (index >= kBoardCount) return;
  WindowsVersionCode = version_code;
  ClearRoutineTable(index);
  BoardDescription* record = &BoardCatalogue[index];
  if (describe == nullptr || describe(record) == nullptr) {
    // Not described (yet): the record stays zero.
    std::memset(record, 0, sizeof(*record));
    return;
  }
  CompleteBoardDescription(index);
}

void BuildBoardCatalogueWithCode(uint32_t version_code) {
  ReleaseHeldLibraries();
  std::memset(BoardCatalogue, 0, sizeof(BoardCatalogue));
  for (const CatalogueModel& model : kCatalogueModels) {
    DescribeBoardType(model.index, model.describe, version_code);
  }
  std::memcpy(BoardDisplayOrder, kDisplayOrder, sizeof(BoardDisplayOrder));
  LoadBoardLibraries();
}

void BuildBoardCatalogue() {
  uint32_t code = 0;
  GetWindowsVersionCode(&code);  // a failed query leaves code 0
  BuildBoardCatalogueWithCode(code);
}

void FreeBoardLibraries() {
  BoardDescription& first = BoardCatalogue[0];
  if (first.LibraryIndex != 0) ReleaseHeldLibraries();
  // The copies would otherwise keep handles of libraries that are no longer loaded.
  ClearHandleCopies(BoardCatalogue);
  ClearHandleCopies(InstalledBoards);
  ForgetBoundEntryPoints();
}

}  // namespace brelix
