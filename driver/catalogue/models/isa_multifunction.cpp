// ISA multifunction boards NV-501 to NV-505: 16 single-ended or 8 differential A/D channels, one or
// two D/A channels, one 16-bit input and one 16-bit output word. All but NV-501 switch between
// user-entered resources and the hardware search by the Windows version.
#include "catalogue/models/isa_common.h"
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/isa_models.h"

namespace brelix {

namespace {

constexpr uint32_t kSingleEnded = 16;
constexpr uint32_t kDifferential = 8;
constexpr uint32_t kOneDacChannel = 1;
constexpr uint32_t kTwoDacChannels = 2;
constexpr const char kCheckFile[] = "ResCheck.PDF";

constexpr double kNV501RateMax = 62500.0;
constexpr double kNV502RateMax = 45000.0;
constexpr double kNV503RateMax = 125000.0;
constexpr double kNV504RateMax = 125000.0;
constexpr double kNV505RateMax = 100000.0;

// What the eight boards share: identity, IDs 0-10, D/A group, the two port words, the
// no-expansion entry, library version and documents.
void ApplyMultifunctionBoard(BoardDescription* record, const char* model_text, uint32_t library,
                             const char* manual_file) {
  ApplyIsaIdentity(record, model_text, library, kIsaIdHighest);
  record->FeatureFlags[kFeatureDaGroup] = 1;
  ApplyPlainPorts(record, kOnePortWord, kOnePortWord, kPortWordBits);
  ApplyNoExpansionEntry(record);
  SetDocuments(record, manual_file, kCheckFile);
}

// Single-ended and differential inputs, both offered.
AnalogInputSpec MultifunctionInput(uint32_t adc_codes, double rate_max, InputRangeTable table) {
  return {{kSingleEnded, kDifferential, 0}, {1, 1, 0}, adc_codes, rate_max, table};
}

void SetFamilyRoutines(BoardDescription* record, const AnalogInputHooks& analog_input,
                       const AnalogOutputHooks& analog_output, const DigitalInputHooks& digital_input,
                       const DigitalOutputHooks& digital_output) {
  UseAnalogInputHooks(record, analog_input);
  UseAnalogOutputHooks(record, analog_output);
  UseDigitalInputWordHooks(record, digital_input);
  UseDigitalOutputWordHooks(record, digital_output);
}

}  // namespace

BoardDescription* DescribeBoard_NV_501(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-501", kLibrarySelko, "NV-501.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To12, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV501RateMax, InputRangeTable::AI_7));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_E);
  record->DialogId = kDialogIsaAnalog;  // under every Windows
  SetFamilyRoutines(record, kSelkoAnalogInput, kSelkoAnalogOutput, kSelkoDigitalInput,
                    kSelkoDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_502H(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-502H", kLibraryHamrik, "NV-502.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq2To7, kIrq5PositionFrom2), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV502RateMax, InputRangeTable::AI_8));
  ApplyAnalogOutput(record, kOneDacChannel, kDacCodes12Bit, OutputRangeTable::AO_E);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kHamrikAnalogInput, kHamrikAnalogOutput, kHamrikDigitalInput,
                    kHamrikDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_502L(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-502L", kLibraryHamrik, "NV-502.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq2To7, kIrq5PositionFrom2), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV502RateMax, InputRangeTable::AI_9));
  ApplyAnalogOutput(record, kOneDacChannel, kDacCodes12Bit, OutputRangeTable::AO_E);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kHamrikAnalogInput, kHamrikAnalogOutput, kHamrikDigitalInput,
                    kHamrikDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_503H(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-503H", kLibraryBendo, "NV-503.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV503RateMax, InputRangeTable::AI_10));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_E);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kBendoAnalogInput, kBendoAnalogOutput, kBendoDigitalInput,
                    kBendoDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_503L(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-503L", kLibraryBendo, "NV-503.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV503RateMax, InputRangeTable::AI_11));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_E);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kBendoAnalogInput, kBendoAnalogOutput, kBendoDigitalInput,
                    kBendoDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_504H(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-504H", kLibraryFasker, "NV-504.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV504RateMax, InputRangeTable::AI_10));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_F);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kFaskerAnalogInput, kFaskerAnalogOutput, kFaskerDigitalInput,
                    kFaskerDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_504L(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-504L", kLibraryFasker, "NV-504.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes12Bit, kNV504RateMax, InputRangeTable::AI_11));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_F);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kFaskerAnalogInput, kFaskerAnalogOutput, kFaskerDigitalInput,
                    kFaskerDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_505(BoardDescription* record) {
  ApplyMultifunctionBoard(record, "NV-505", kLibraryJovent, "NV-505.PDF");
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To14NoIrq8, kIrq5Position), kEnteredByUser);
  ApplyAnalogInput(record, MultifunctionInput(kAdcCodes16Bit, kNV505RateMax, InputRangeTable::AI_2));
  ApplyAnalogOutput(record, kTwoDacChannels, kDacCodes12Bit, OutputRangeTable::AO_E);
  ApplyIsaVersionRule(record, kDialogIsaAnalog, kDialogAnalog);
  SetFamilyRoutines(record, kJoventAnalogInput, kJoventAnalogOutput, kJoventDigitalInput,
                    kJoventDigitalOutput);
  return record;
}

}  // namespace brelix
