#pragma once
// The shared input and output range tables. A description function writes its table into its own
// record; there is no shared table object at run time.
#include <cstdint>

#include "catalogue/board_description.h"

namespace brelix {

enum class InputRangeTable : uint32_t {
  AI_1 = 1, AI_2, AI_3, AI_4, AI_5, AI_6, AI_7, AI_8, AI_9, AI_10, AI_11, AI_12, AI_13,
};
constexpr uint32_t kInputRangeTableCount = 13;

enum class OutputRangeTable : uint32_t { AO_A = 1, AO_B, AO_C, AO_D, AO_E, AO_F, AO_G };
constexpr uint32_t kOutputRangeTableCount = 7;

// Writes the table's sets into InputRanges (sets and rows after the table are zeroed).
void WriteInputTable(BoardDescription* record, InputRangeTable table);
// Writes the table's rows into OutputRanges (rows after the table are zeroed).
void WriteOutputTable(BoardDescription* record, OutputRangeTable table);

}  // namespace brelix
