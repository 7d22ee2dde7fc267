#pragma once
// Resource choices, dialog templates and Windows-version rules shared by the ISA board models.
#include <cstdint>

#include "catalogue/model_helpers.h"

namespace brelix {

// I/O base addresses offered to the user.
constexpr uint16_t kIsaBaseLowest = 0x1E0;
constexpr uint16_t kIsaBaseHighest = 0x3F0;
constexpr uint16_t kIsaBaseStep = 0x10;
constexpr uint16_t kIsaBaseDefault = 0x220;
constexpr uint16_t kTubrinBaseDefault = 0x2C0;

// Board ID numbers offered by the configuration dialogs.
constexpr uint32_t kIsaIdLowest = 0;
constexpr uint32_t kIsaIdHighest = 10;
constexpr uint32_t kIsaAnalogInputIdHighest = 3;  // NV-601H/L, NV-602

// Interrupt choices, ten entries, 0 = empty entry. The default is a position among the non-zero
// entries; IRQ 5 is preselected wherever an interrupt is offered.
using IrqChoiceList = uint16_t[kIrqChoiceCount];
constexpr IrqChoiceList kIrq3To11 = {3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
constexpr IrqChoiceList kIrq3To12 = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr IrqChoiceList kIrq3To14NoIrq8 = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14};
constexpr IrqChoiceList kIrq2To7 = {0, 0, 2, 3, 4, 5, 6, 7, 0, 0};
constexpr IrqChoiceList kNoIrq = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kIrq5Position = 2;          // third of 3, 4, 5, ...
constexpr uint16_t kIrq5PositionFrom2 = 3;     // fourth of 2, 3, 4, 5, ...
constexpr uint16_t kNoIrqPosition = 0;

// Base-address and interrupt choices with the common address range.
IsaResources IsaChoices(uint16_t default_address, const IrqChoiceList& irqs, uint16_t default_irq_pos);

// FoundBySearch of the models that are always entered by the user.
constexpr uint32_t kEnteredByUser = 0;

// Configuration dialog templates of the ISA models.
constexpr uint32_t kDialogIsaPortGroups = 22500;      // ID, base address, interrupt, port directions
constexpr uint32_t kDialogIsaAnalog = 22501;          // ID, base address, interrupt, A/D, D/A
constexpr uint32_t kDialogIsaResources = 22502;       // ID, base address, interrupt
constexpr uint32_t kDialogIsaAnalogOutput = 22503;    // ID, base address, interrupt, D/A
constexpr uint32_t kDialogAnalog = 10501;             // ID, A/D, D/A
constexpr uint32_t kDialogIdNumberOnly = 10503;       // ID
constexpr uint32_t kDialogPortGroups = 10506;         // ID, port directions

// Board-library version the ISA models expect.
constexpr const char kIsaLibraryVersionText[] = "2.01";
constexpr double kIsaLibraryVersion = 513.0;

constexpr uint32_t kAdcCodes12Bit = 4096;
constexpr uint32_t kAdcCodes16Bit = 65536;
constexpr uint32_t kDacCodes12Bit = 4096;
constexpr uint32_t kDacCodes14Bit = 16384;

// The version rule of the switching models, read from WindowsVersionCode: direct-port Windows
// gets FoundBySearch 0, UserResources 1 and `direct_dialog`; plug-and-play Windows FoundBySearch 1,
// UserResources 0 and `pnp_dialog`; any other code leaves all three 0 (no dialog opens).
// Call it after ApplyIsaBus.
void ApplyIsaVersionRule(BoardDescription* record, uint32_t direct_dialog, uint32_t pnp_dialog);

// The start of every ISA description: the catalogue defaults, ModelText, the board ID numbers
// 0..id_highest and the board library with the version the ISA models expect.
void ApplyIsaIdentity(BoardDescription* record, const char* model_text, uint32_t library,
                      uint32_t id_highest);

// One 16-bit plain input word and one output word (the multifunction and D/A boards).
constexpr uint32_t kOnePortWord = 1;
constexpr uint32_t kPortWordBits = 16;

// ManualFile and CheckFile.
void SetDocuments(BoardDescription* record, const char* manual_file, const char* check_file);

}  // namespace brelix
