// ISA A/D boards NV-602, NV-601H and NV-601L: 32 single-ended (16 differential) A/D channels and
// nothing else. Always entered by the user, under every Windows.
#include "catalogue/models/isa_common.h"
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/isa_models.h"

namespace brelix {

namespace {

constexpr uint32_t kSingleEnded = 32;
constexpr uint32_t kDifferential = 16;
constexpr uint32_t kPortBits = 16;  // stored although the boards have no port
constexpr const char kCheckFile[] = "ResCheck.PDF";

constexpr double kNV602RateMax = 10000.0;
constexpr double kNV601RateMax = 200000.0;

// What the three share: identity, IDs 0-3, the no-expansion entry, library version, documents
// and the base-address dialog.
void ApplyIsaInputBoard(BoardDescription* record, const char* model_text, uint32_t library,
                        const char* manual_file) {
  ApplyIsaIdentity(record, model_text, library, kIsaAnalogInputIdHighest);
  record->PortBits = kPortBits;
  ApplyNoExpansionEntry(record);
  SetDocuments(record, manual_file, kCheckFile);
  record->DialogId = kDialogIsaAnalog;
}

}  // namespace

BoardDescription* DescribeBoard_NV_602(BoardDescription* record) {
  ApplyIsaInputBoard(record, "NV-602", kLibraryOrlek, "KodraHw.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kNoIrq, kNoIrqPosition), kEnteredByUser);
  // Sixteen differential channels are stored, but only single-ended is offered.
  ApplyAnalogInput(record, {{kSingleEnded, kDifferential, 0}, {1, 0, 0}, kAdcCodes12Bit,
                            kNV602RateMax, InputRangeTable::AI_5});
  UseAnalogInputHooks(record, kOrlekAnalogInput);
  return record;
}

BoardDescription* DescribeBoard_NV_601H(BoardDescription* record) {
  ApplyIsaInputBoard(record, "NV-601H", kLibraryPexto, "PextoHw.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, {{kSingleEnded, kDifferential, 0}, {1, 1, 0}, kAdcCodes12Bit,
                            kNV601RateMax, InputRangeTable::AI_12});
  UseAnalogInputHooks(record, kPextoAnalogInput);
  return record;
}

BoardDescription* DescribeBoard_NV_601L(BoardDescription* record) {
  ApplyIsaInputBoard(record, "NV-601L", kLibraryPexto, "PextoHw.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, {{kSingleEnded, kDifferential, 0}, {1, 1, 0}, kAdcCodes12Bit,
                            kNV601RateMax, InputRangeTable::AI_13});
  UseAnalogInputHooks(record, kPextoAnalogInput);
  return record;
}

}  // namespace brelix
