// PCI digital I/O boards of the Feldar family (library 7). All but NV-303 are built from
// 8255-style groups of three 8-bit ports whose directions the user sets; the port-variant hooks
// serve the group ports, the word-variant hooks the plain ports.
#include "catalogue/model_helpers.h"
#include "catalogue/models/pci_common.h"
#include "catalogue/models/pci_family_hooks.h"
#include "catalogue/models/pci_models.h"

namespace brelix {

namespace {

// The common part of the six models.
void ApplyFeldarModel(BoardDescription* record, const char* model_text) {
  ApplyPciModel(record, model_text, kLibraryFeldar, kVersionText201, kVersion201);
  record->PortBits = kPortBits8;
  SetText(record->ManualFile, kManualKodraHw);
}

// A board of port groups only: every group port either way, the port-direction dialog.
void ApplyGroupBoard(BoardDescription* record, const char* model_text, uint32_t groups) {
  ApplyFeldarModel(record, model_text);
  ApplyPortGroups(record, groups);
  record->DialogId = kDialogPortDirections;
  UseDigitalInputPortHooks(record, kFeldarDigitalInputPort);
  UseDigitalOutputPortHooks(record, kFeldarDigitalOutputPort);
}

constexpr uint32_t kGroupsNv306 = 1;
constexpr uint32_t kGroupsNv305 = 2;
constexpr uint32_t kGroupsNv304 = 1;
constexpr uint32_t kGroupsNv302 = 4;
constexpr uint32_t kGroupsNv301 = 6;
constexpr uint32_t kPlainPortsNv304 = 2;
constexpr uint32_t kPlainPortsNv303 = 4;

}  // namespace

BoardDescription* DescribeBoard_NV_306(BoardDescription* record) {
  ApplyGroupBoard(record, "NV-306", kGroupsNv306);
  return record;
}

BoardDescription* DescribeBoard_NV_305(BoardDescription* record) {
  ApplyGroupBoard(record, "NV-305", kGroupsNv305);
  return record;
}

// One group plus two plain input and two plain output ports. The plain outputs are written by the
// word-variant output hooks; the word-variant input slots keep their empty hooks, so the two plain
// input ports read 0 (their registers are not known).
BoardDescription* DescribeBoard_NV_304(BoardDescription* record) {
  ApplyGroupBoard(record, "NV-304", kGroupsNv304);
  ApplyPlainPorts(record, kPlainPortsNv304, kPlainPortsNv304, kPortBits8);
  UseDigitalOutputWordHooks(record, kFeldarDigitalOutput);
  return record;
}

// Plain ports only, no groups: the ID-only dialog. The word-variant input hooks stand in the word
// and the port input slots alike (the second Init finds the library already open); the port
// output slots keep their empty hooks.
BoardDescription* DescribeBoard_NV_303(BoardDescription* record) {
  ApplyFeldarModel(record, "NV-303");
  ApplyPlainPorts(record, kPlainPortsNv303, kPlainPortsNv303, kPortBits8);
  ApplyNoExpansionEntry(record);
  record->DialogId = kDialogIdOnly;
  UseDigitalInputWordHooks(record, kFeldarDigitalInput);
  UseDigitalInputPortHooks(record, kFeldarDigitalInput);
  UseDigitalOutputWordHooks(record, kFeldarDigitalOutput);
  return record;
}

BoardDescription* DescribeBoard_NV_302(BoardDescription* record) {
  ApplyGroupBoard(record, "NV-302", kGroupsNv302);
  return record;
}

BoardDescription* DescribeBoard_NV_301(BoardDescription* record) {
  ApplyGroupBoard(record, "NV-301", kGroupsNv301);
  ApplyNoExpansionEntry(record);
  return record;
}

}  // namespace brelix
