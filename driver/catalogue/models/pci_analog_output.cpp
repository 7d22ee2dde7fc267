// PCI D/A boards of the Vostra family (library 6): 14-bit analog outputs with a range of their own
// per channel (voltage and current ranges), one 16-bit digital input word and one output word.
#include "catalogue/model_helpers.h"
#include "catalogue/models/pci_common.h"
#include "catalogue/models/pci_family_hooks.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

namespace {

constexpr uint32_t kOutputsNv351 = 4;
constexpr uint32_t kOutputsNv352 = 8;
constexpr uint32_t kOutputsNv353 = 16;

void ApplyVostraModel(BoardDescription* record, const char* model_text, uint32_t output_channels) {
  ApplyPciModel(record, model_text, kLibraryVostra, kVersionText201, kVersion201);
  ApplyAnalogOutput(record, output_channels, kCodes14Bit, OutputRangeTable::AO_B);
  record->FeatureFlags[kFeatureDaGroup] = 1;
  ApplyPlainPorts(record, kOnePort, kOnePort, kPortBits16);
  record->DialogId = kDialogAnalogOutput;
  SetText(record->ManualFile, kManualKodraHw);
  UseAnalogOutputHooks(record, kVostraAnalogOutput);
  UseDigitalInputWordHooks(record, kVostraDigitalInput);
  UseDigitalOutputWordHooks(record, kVostraDigitalOutput);
}

}  // namespace

BoardDescription* DescribeBoard_NV_351(BoardDescription* record) {
  ApplyVostraModel(record, "NV-351", kOutputsNv351);
  return record;
}

BoardDescription* DescribeBoard_NV_352(BoardDescription* record) {
  ApplyVostraModel(record, "NV-352", kOutputsNv352);
  return record;
}

BoardDescription* DescribeBoard_NV_353(BoardDescription* record) {
  ApplyVostraModel(record, "NV-353", kOutputsNv353);
  return record;
}

}  // namespace brelix
