// PCI boards NV-401 to NV-409: eight digital port boards served by the Solvek family's hooks,
// which pick the library and card type from the model text (NV-408 names library 11, the others
// library 10), and the A/D board NV-409 (library 9). NV-405 and NV-406 are described but not
// registered in the catalogue.
#include "catalogue/model_helpers.h"
#include "catalogue/models/pci_common.h"
#include "catalogue/models/pci_family_hooks.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

namespace {

constexpr uint32_t kChannels32 = 32;
constexpr uint32_t kChannels16 = 16;
constexpr double kRateMaxNv409 = 10000.0;
constexpr uint32_t kNoOutputChannel = 0;
constexpr uint32_t kFourPorts = 4;
constexpr uint32_t kEightPorts = 8;

// What every model of this group shares beyond the PCI block.
void ApplyNv400Model(BoardDescription* record, const char* model_text, uint32_t library_index) {
  ApplyPciModel(record, model_text, library_index, kVersionText201, kVersion201);
  ApplyNoExpansionEntry(record);
  SetText(record->ManualFile, kManualKodraHw);
}

// A digital board: plain 8-bit ports, the ID-only dialog, the Solvek hooks both ways.
void ApplySolvekBoard(BoardDescription* record, const char* model_text, uint32_t library_index,
                      uint32_t di_ports, uint32_t do_ports) {
  ApplyNv400Model(record, model_text, library_index);
  ApplyPlainPorts(record, di_ports, do_ports, kPortBits8);
  record->DialogId = kDialogIdOnly;
  UseDigitalInputWordHooks(record, kSolvekDigitalInput);
  UseDigitalOutputWordHooks(record, kSolvekDigitalOutput);
}

}  // namespace

// Only the single-ended configuration is offered. The record carries a D/A part (codes and the
// +-10 V/+-5 V ranges) but no D/A channel and no port, so none of its output or digital hooks is
// ever reached; the dialog hides its D/A group.
BoardDescription* DescribeBoard_NV_409(BoardDescription* record) {
  ApplyNv400Model(record, "NV-409", kLibraryTrivel);
  ApplyAnalogInput(record, {{kChannels32, kChannels16, 0}, {1, 0, 0}, kCodes12Bit, kRateMaxNv409,
                            InputRangeTable::AI_5});
  ApplyAnalogOutput(record, kNoOutputChannel, kCodes12Bit, OutputRangeTable::AO_A);
  ApplyPlainPorts(record, kNoPort, kNoPort, kPortBits16);
  record->DialogId = kDialogAnalogInOut;
  UseAnalogInputHooks(record, kTrivelAnalogInput);
  UseAnalogOutputHooks(record, kMorskAnalogOutput);
  UseDigitalInputWordHooks(record, kMorskDigitalInput);
  UseDigitalOutputWordHooks(record, kMorskDigitalOutput);
  return record;
}

// Input only: eight ports.
BoardDescription* DescribeBoard_NV_402(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-402", kLibrarySolvek, kEightPorts, kNoPort);
  return record;
}

// Output only: eight ports.
BoardDescription* DescribeBoard_NV_403(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-403", kLibrarySolvek, kNoPort, kEightPorts);
  return record;
}

BoardDescription* DescribeBoard_NV_401(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-401", kLibrarySolvek, kFourPorts, kFourPorts);
  return record;
}

BoardDescription* DescribeBoard_NV_404(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-404", kLibrarySolvek, kOnePort, kOnePort);
  return record;
}

BoardDescription* DescribeBoard_NV_405(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-405", kLibrarySolvek, kOnePort, kOnePort);
  return record;
}

BoardDescription* DescribeBoard_NV_406(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-406", kLibrarySolvek, kOnePort, kOnePort);
  return record;
}

BoardDescription* DescribeBoard_NV_407(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-407", kLibrarySolvek, kFourPorts, kFourPorts);
  return record;
}

// Opened, closed and found through library 11, with the Solvek family's hooks.
BoardDescription* DescribeBoard_NV_408(BoardDescription* record) {
  ApplySolvekBoard(record, "NV-408", kLibraryBrannik, kOnePort, kOnePort);
  return record;
}

}  // namespace brelix
