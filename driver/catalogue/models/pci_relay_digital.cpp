// PCI relay, digital I/O and counter boards: one digital input word and one output word, nothing
// else. NV-201 to NV-204 are served by the Halvo family (library 5); the counter/timer board
// NV-205 names library 8 and is served by the Solvek family's hooks, which recognise its model
// text.
#include "catalogue/model_helpers.h"
#include "catalogue/models/pci_common.h"
#include "catalogue/models/pci_family_hooks.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

namespace {

// Descriptive only: marks the counter/timer board; nothing reads it.
constexpr uint32_t kCounterFlagTimerBoard = 2;

// The common part of the five models: one plain word each way, the ID-only dialog.
void ApplyRelayDigitalModel(BoardDescription* record, const char* model_text,
                            uint32_t library_index, uint32_t port_bits,
                            const DigitalInputHooks& input, const DigitalOutputHooks& output) {
  ApplyPciModel(record, model_text, library_index, kVersionText201, kVersion201);
  ApplyPlainPorts(record, kOnePort, kOnePort, port_bits);
  record->DialogId = kDialogIdOnly;
  SetText(record->ManualFile, kManualKodraHw);
  UseDigitalInputWordHooks(record, input);
  UseDigitalOutputWordHooks(record, output);
}

}  // namespace

// 8-bit words: the Halvo hooks take the library's 8-relay entry points for this model text.
BoardDescription* DescribeBoard_NV_204(BoardDescription* record) {
  ApplyRelayDigitalModel(record, "NV-204", kLibraryHalvo, kPortBits8, kHalvoDigitalInput,
                         kHalvoDigitalOutput);
  ApplyNoExpansionEntry(record);
  return record;
}

BoardDescription* DescribeBoard_NV_203(BoardDescription* record) {
  ApplyRelayDigitalModel(record, "NV-203", kLibraryHalvo, kPortBits16, kHalvoDigitalInput,
                         kHalvoDigitalOutput);
  ApplyNoExpansionEntry(record);
  return record;
}

BoardDescription* DescribeBoard_NV_201(BoardDescription* record) {
  ApplyRelayDigitalModel(record, "NV-201", kLibraryHalvo, kPortBits16, kHalvoDigitalInput,
                         kHalvoDigitalOutput);
  ApplyNoExpansionEntry(record);
  return record;
}

BoardDescription* DescribeBoard_NV_202(BoardDescription* record) {
  ApplyRelayDigitalModel(record, "NV-202", kLibraryHalvo, kPortBits16, kHalvoDigitalInput,
                         kHalvoDigitalOutput);
  ApplyNoExpansionEntry(record);
  return record;
}

// No expansion table; no counter channel reaches the host.
BoardDescription* DescribeBoard_NV_205(BoardDescription* record) {
  ApplyRelayDigitalModel(record, "NV-205", kLibraryRuxen, kPortBits16, kSolvekDigitalInput,
                         kSolvekDigitalOutput);
  record->CounterFlags[kCounterFlagTimerBoard] = 1;
  return record;
}

}  // namespace brelix
