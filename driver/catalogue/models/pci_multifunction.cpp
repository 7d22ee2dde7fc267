// PCI multifunction boards: analog inputs, one 16-bit digital input word and one output word, and
// (all but NV-101L/H) two analog outputs. Four families: Gosta (NV-101), Lumet (NV-102),
// Morsk (NV-103) and Kodra (NV-104, NV-105). "H" models carry the high-gain input ranges.
#include "catalogue/model_helpers.h"
#include "catalogue/models/pci_common.h"
#include "catalogue/models/pci_family_hooks.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

namespace {

constexpr uint32_t kChannels32 = 32;
constexpr uint32_t kChannels16 = 16;
constexpr uint32_t kChannels8 = 8;
constexpr uint32_t kOutputChannels = 2;

constexpr double kRateMax100k = 100000.0;
constexpr double kRateMax110k = 110000.0;
constexpr double kRateMax333k = 333000.0;
constexpr double kRateMaxNv103F = 333333.0;

// The hooks of one family; a model without D/A keeps the empty hooks in the output slots.
struct MultifunctionFamily {
  AnalogInputHooks analog_input;
  const AnalogOutputHooks* analog_output;
  DigitalInputHooks digital_input;
  DigitalOutputHooks digital_output;
};
constexpr MultifunctionFamily kGosta = {kGostaAnalogInput, nullptr, kGostaDigitalInput,
                                        kGostaDigitalOutput};
constexpr MultifunctionFamily kLumet = {kLumetAnalogInput, &kLumetAnalogOutput, kLumetDigitalInput,
                                        kLumetDigitalOutput};
constexpr MultifunctionFamily kMorsk = {kMorskAnalogInput, &kMorskAnalogOutput, kMorskDigitalInput,
                                        kMorskDigitalOutput};
constexpr MultifunctionFamily kKodra = {kKodraAnalogInput, &kKodraAnalogOutput, kKodraDigitalInput,
                                        kKodraDigitalOutput};

// What the ten models share beyond the PCI block: the digital words, expansion entry 0, the
// family's hooks.
void ApplyMultifunctionModel(BoardDescription* record, const char* model_text,
                             uint32_t library_index, const char* version_text, double version,
                             const MultifunctionFamily& family) {
  ApplyPciModel(record, model_text, library_index, version_text, version);
  ApplyPlainPorts(record, kOnePort, kOnePort, kPortBits16);
  ApplyNoExpansionEntry(record);
  UseAnalogInputHooks(record, family.analog_input);
  if (family.analog_output != nullptr) UseAnalogOutputHooks(record, *family.analog_output);
  UseDigitalInputWordHooks(record, family.digital_input);
  UseDigitalOutputWordHooks(record, family.digital_output);
}

// Single-ended and differential configurations are offered; no non-referenced inputs.
AnalogInputSpec MultifunctionInput(uint32_t single_ended, uint32_t differential, uint32_t codes,
                                   double rate_max, InputRangeTable table) {
  return {{single_ended, differential, 0}, {1, 1, 0}, codes, rate_max, table};
}

// Two 12-bit D/A channels with +-10 V and +-5 V; the dialog shows its D/A group.
void ApplyMultifunctionOutput(BoardDescription* record) {
  ApplyAnalogOutput(record, kOutputChannels, kCodes12Bit, OutputRangeTable::AO_A);
  record->FeatureFlags[kFeatureDaGroup] = 1;
}

}  // namespace

BoardDescription* DescribeBoard_NV_101L(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-101L", kLibraryGosta, kVersionText30, kVersion30, kGosta);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax100k,
                                              InputRangeTable::AI_2));
  record->DialogId = kDialogAnalogExpansion;
  SetText(record->ManualFile, kManualNv101);
  return record;
}

BoardDescription* DescribeBoard_NV_101H(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-101H", kLibraryGosta, kVersionText30, kVersion30, kGosta);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax110k,
                                              InputRangeTable::AI_1));
  record->DialogId = kDialogAnalogExpansion;
  SetText(record->ManualFile, kManualNv101);
  return record;
}

BoardDescription* DescribeBoard_NV_102L(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-102L", kLibraryLumet, kVersionText201, kVersion201, kLumet);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax110k,
                                              InputRangeTable::AI_4));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_102H(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-102H", kLibraryLumet, kVersionText201, kVersion201, kLumet);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax110k,
                                              InputRangeTable::AI_3));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_103(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-103", kLibraryMorsk, kVersionText201, kVersion201, kMorsk);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes16Bit, kRateMax100k,
                                              InputRangeTable::AI_2));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

// One D/A range for both channels: the dialog lists "All" and copies the range to each channel.
BoardDescription* DescribeBoard_NV_103F(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-103F", kLibraryMorsk, kVersionText201, kVersion201, kMorsk);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes16Bit,
                                              kRateMaxNv103F, InputRangeTable::AI_2));
  ApplyMultifunctionOutput(record);
  record->SharedOutputRange = 1;
  record->CopyOutputRange = 1;
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_105L(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-105L, NV-105L/8K", kLibraryKodra, kVersionText201,
                          kVersion201, kKodra);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax333k,
                                              InputRangeTable::AI_4));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_105H(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-105H", kLibraryKodra, kVersionText201, kVersion201, kKodra);
  ApplyAnalogInput(record, MultifunctionInput(kChannels32, kChannels16, kCodes12Bit, kRateMax333k,
                                              InputRangeTable::AI_3));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_104L(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-104L, NV-104L/NDA", kLibraryKodra, kVersionText201,
                          kVersion201, kKodra);
  ApplyAnalogInput(record, MultifunctionInput(kChannels16, kChannels8, kCodes12Bit, kRateMax333k,
                                              InputRangeTable::AI_4));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

BoardDescription* DescribeBoard_NV_104H(BoardDescription* record) {
  ApplyMultifunctionModel(record, "NV-104H, NV-104H/NDA", kLibraryKodra, kVersionText201,
                          kVersion201, kKodra);
  ApplyAnalogInput(record, MultifunctionInput(kChannels16, kChannels8, kCodes12Bit, kRateMax333k,
                                              InputRangeTable::AI_3));
  ApplyMultifunctionOutput(record);
  record->DialogId = kDialogAnalogInOut;
  SetText(record->ManualFile, kManualKodraHw);
  return record;
}

}  // namespace brelix
