// ISA analog output boards (NV-611, NV-612, Tubrin, Tubrix) and the ISA multifunction board NV-506.
// These five are always entered by the user with base address and interrupt, under every Windows.
#include "catalogue/models/isa_common.h"
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/isa_models.h"

namespace brelix {

namespace {

constexpr const char kDocument[] = "A.PDF";

constexpr uint32_t kNV506SingleEnded = 8;
constexpr double kNV506RateMax = 30000.0;
constexpr uint32_t kNV506DacChannels = 1;
constexpr uint32_t kNV611DacChannels = 8;
constexpr uint32_t kNV612DacChannels = 16;
constexpr uint32_t kTubrinDacChannels = 6;
constexpr uint32_t kTubrixDacChannels = 8;

// What all five share: identity, IDs 0-10, the dialog's D/A group, one 16-bit input and one
// 16-bit output word, library version and documents.
void ApplyIsaOutputBoard(BoardDescription* record, const char* model_text, uint32_t library) {
  ApplyIsaIdentity(record, model_text, library, kIsaIdHighest);
  record->FeatureFlags[kFeatureDaGroup] = 1;
  ApplyPlainPorts(record, kOnePortWord, kOnePortWord, kPortWordBits);
  SetDocuments(record, kDocument, kDocument);
}

void SetWimbelRoutines(BoardDescription* record) {
  UseAnalogOutputHooks(record, kWimbelAnalogOutput);
  UseDigitalInputWordHooks(record, kWimbelDigitalInput);
  UseDigitalOutputWordHooks(record, kWimbelDigitalOutput);
}

void SetTubrinRoutines(BoardDescription* record) {
  UseAnalogOutputHooks(record, kTubrinAnalogOutput);
  UseDigitalInputWordHooks(record, kTubrinDigitalInput);
  UseDigitalOutputWordHooks(record, kTubrinDigitalOutput);
}

}  // namespace

BoardDescription* DescribeBoard_NV_506(BoardDescription* record) {
  ApplyIsaOutputBoard(record, "NV-506", kLibraryCestro);
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To11, kIrq5Position), kEnteredByUser);
  // Differential is offered, with no channel in it.
  ApplyAnalogInput(record, {{kNV506SingleEnded, 0, 0}, {1, 1, 0}, kAdcCodes12Bit, kNV506RateMax,
                            InputRangeTable::AI_6});
  ApplyAnalogOutput(record, kNV506DacChannels, kDacCodes12Bit, OutputRangeTable::AO_D);
  ApplyNoExpansionEntry(record);
  record->DialogId = kDialogIsaAnalog;
  UseAnalogInputHooks(record, kCestroAnalogInput);
  UseAnalogOutputHooks(record, kCestroAnalogOutput);
  UseDigitalInputWordHooks(record, kCestroDigitalInput);
  UseDigitalOutputWordHooks(record, kCestroDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_611(BoardDescription* record) {
  ApplyIsaOutputBoard(record, "NV-611", kLibraryWimbel);
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To11, kIrq5Position), kEnteredByUser);
  ApplyAnalogOutput(record, kNV611DacChannels, kDacCodes14Bit, OutputRangeTable::AO_G);
  record->DialogId = kDialogIsaAnalog;
  SetWimbelRoutines(record);
  // NV-611 leaves these extra slots empty; none of them is called for a board without A/D.
  RoutineTable& table = record->Routines;
  table.Extra15 = nullptr;
  table.Extra17 = nullptr;
  table.Extra18 = nullptr;
  table.Extra19 = nullptr;
  table.Extra20 = nullptr;
  table.Extra21 = nullptr;
  return record;
}

BoardDescription* DescribeBoard_NV_612(BoardDescription* record) {
  ApplyIsaOutputBoard(record, "NV-612", kLibraryWimbel);
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To11, kIrq5Position), kEnteredByUser);
  ApplyAnalogOutput(record, kNV612DacChannels, kDacCodes14Bit, OutputRangeTable::AO_G);
  record->DialogId = kDialogIsaAnalog;
  SetWimbelRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_Tubrin(BoardDescription* record) {
  ApplyIsaOutputBoard(record, "Tubrin", kLibraryTubrin);
  ApplyIsaBus(record, IsaChoices(kTubrinBaseDefault, kIrq3To12, kIrq5Position), kEnteredByUser);
  ApplyAnalogOutput(record, kTubrinDacChannels, kDacCodes12Bit, OutputRangeTable::AO_C);
  record->DialogId = kDialogIsaAnalogOutput;
  SetTubrinRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_Tubrix(BoardDescription* record) {
  ApplyIsaOutputBoard(record, "Tubrix", kLibraryTubrin);
  ApplyIsaBus(record, IsaChoices(kTubrinBaseDefault, kIrq3To12, kIrq5Position), kEnteredByUser);
  ApplyAnalogOutput(record, kTubrixDacChannels, kDacCodes12Bit, OutputRangeTable::AO_C);
  record->DialogId = kDialogIsaAnalogOutput;
  SetTubrinRoutines(record);
  return record;
}

}  // namespace brelix
