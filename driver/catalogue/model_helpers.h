#pragma once
// Building blocks every model description uses. A description starts from a zero record with a
// cleared routine table; it calls ApplyCatalogueDefaults first, then the blocks that fit the model,
// then sets its own fields and routine slots by name:
//
//   BoardDescription* DescribeBoard_NV_XXX(BoardDescription* record) {
//     ApplyCatalogueDefaults(record);
//     ApplyPciBus(record, 0, 3);
//     SetText(record->ModelText, "NV-XXX");
//     SetLibrary(record, kLibraryKodra, "2.01", 513.0);
//     ApplyAnalogInput(record, {{32, 16, 0}, {1, 1, 0}, 4096, 333000.0, InputRangeTable::AI_4});
//     record->Routines.Execute_AnalogInput = Execute_AnalogInput_Norvak_Kodra;
//     ...
//     return record;
//   }
#include <cstdint>
#include <cstring>

#include "binding/empty_hooks.h"
#include "binding/norvak_routines.h"
#include "catalogue/board_description.h"
#include "catalogue/config_dialog_procs.h"
#include "catalogue/library_names.h"
#include "catalogue/range_tables.h"

namespace brelix {

// Bounded, NUL-terminated copy into a fixed text field.
template <size_t N>
void SetText(char (&field)[N], const char* text) {
  static_assert(N > 0);
  size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > N - 1) length = N - 1;
  if (length > 0) std::memcpy(field, text, length);
  std::memset(field + length, 0, N - length);
}

// The values every catalogue model stores alike: vendor, library names, file names, download
// addresses, host and dialog words, ModeSelectRule 3 (no analog input), DialogProc
// BoardConfigDlgProc, and a routine table with the five shared routines in slots 0-4 and the empty
// hook of every other slot that has one (the word variant's in the port variants; slots 5 and
// 80-83 stay empty).
void ApplyCatalogueDefaults(BoardDescription* record);

// Resets the routine table to the shared routines and empty hooks described above.
void ApplySharedRoutines(BoardDescription* record);

// PCI board: found by the hardware search, no base address or interrupt; ID numbers offered.
void ApplyPciBus(BoardDescription* record, uint32_t id_lowest, uint32_t id_highest);

// ISA board: the base-address choices and the offered interrupts (up to ten, in order).
struct IsaResources {
  uint16_t lowest, highest, step, default_address;
  uint16_t irqs[kIrqChoiceCount];
  uint16_t default_irq_pos;
};
void ApplyIsaBus(BoardDescription* record, const IsaResources& resources, uint32_t found_by_search);

// The board library and the version the description expects ("2.01" / 513.0, "3.0" / 768.0).
void SetLibrary(BoardDescription* record, uint32_t library_index, const char* version_text,
                double version_value);

// The analog-input block: HasAnalogInput 1, rates (RateMin 1.0, second pair = first), internal
// clock, modes 516, polling 5.0/5.0, InputChannelCode 4, ModeSelectRule 0, the offered input
// configurations (FeatureFlags 3-5) and the input range table.
struct AnalogInputSpec {
  uint32_t channels[3];   // single-ended, differential, non-referenced single-ended
  uint32_t offered[3];    // FeatureFlags entries 3, 4, 5
  uint32_t adc_codes;
  double rate_max;
  InputRangeTable table;
};
void ApplyAnalogInput(BoardDescription* record, const AnalogInputSpec& spec);

// The analog-output block: channel count, HasAnalogOutput 1, DacCodes and the output range table.
// FeatureFlags entry 7 (the dialog's D/A group) is left to the model.
void ApplyAnalogOutput(BoardDescription* record, uint32_t channels, uint32_t dac_codes,
                       OutputRangeTable table);

// Plain digital words: DiPorts input words and DoPorts output words of `bits` width.
void ApplyPlainPorts(BoardDescription* record, uint32_t di_ports, uint32_t do_ports, uint32_t bits);

// 8255-style groups: ports A, B, C of groups 0..groups-1 exist for input and output, directions set
// in the dialog (PortGroupMode 2, BoardConfigDioDlgProc).
void ApplyPortGroups(BoardDescription* record, uint32_t groups);

// Expansion entry 0 with the no-expansion content ("- - -", Present 1, "PDF"); ExpansionEnabled 1.
void ApplyNoExpansionEntry(BoardDescription* record);

}  // namespace brelix
