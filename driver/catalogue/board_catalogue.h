#pragma once
// Building the board catalogue and loading the board libraries.
#include <cstdint>

#include "catalogue/board_description.h"

namespace brelix {

// A model's description function: fills the zeroed record it is given and returns it. A model not
// described yet returns null, and its record stays zero.
using DescribeFunction = BoardDescription* (*)(BoardDescription* record);

struct CatalogueModel {
  uint32_t index;
  DescribeFunction describe;
};
// Every registered model in the order the build describes them.
constexpr uint32_t kRegisteredModelCount = 58;
extern const CatalogueModel kCatalogueModels[kRegisteredModelCount];
// The add-board dialog's order, ended by kDisplayOrderEnd.
extern const uint32_t kDisplayOrder[kDisplayOrderLength];

// Zeroes all 120 records, describes every registered model in its fixed order, sets the display
// order, loads the 23 board libraries named in record 0 and copies their handles into every
// record. Handles still held from an earlier build are freed first.
void BuildBoardCatalogue();
// As BuildBoardCatalogue, with the version code given (tests reach every code this way).
void BuildBoardCatalogueWithCode(uint32_t version_code);

// Stores the code in WindowsVersionCode, clears the routine table of BoardCatalogue[index], calls
// `describe` with the record and completes it. An index out of range does nothing.
void DescribeBoardType(uint32_t index, DescribeFunction describe, uint32_t version_code);

// Empties slots 0-103 and 105 of BoardCatalogue[index]; slot 104 is not touched.
void ClearRoutineTable(uint32_t index);

// "Unknown" for an empty Vendor or ModelText, library handles cleared, ModeList rebuilt from
// AcquisitionModes (bits 0-9, then 11).
void CompleteBoardDescription(uint32_t index);

// Loads the board libraries named in record 0 (by full path only, see core/library_loader.h) into
// its LibraryHandles and copies the handles into every record.
void LoadBoardLibraries();

// Frees the libraries held in record 0 and clears the handle copies in every catalogue and
// installed record.
void FreeBoardLibraries();

}  // namespace brelix
