// ISA digital I/O boards with plain ports of fixed direction: NV-703, NV-711, NV-712 (Vemlo word
// routines) and NV-603 to NV-606 (Yarrel). NV-607 is described but not registered in the catalogue.
// They switch between user-entered resources and the hardware search by the Windows version.
#include "catalogue/models/isa_common.h"
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/isa_models.h"

namespace brelix {

namespace {

constexpr uint32_t kBytePortBits = 8;
constexpr uint32_t kWordPortBits = 16;
constexpr const char kManualFile[] = "KodraHw.PDF";
constexpr const char kCheckFile[] = "ResCheck.PDF";

// Everything but the routines. Both word flags are set even where a direction has no port:
// the count alone decides how many ports exist.
void ApplyPlainPortBoard(BoardDescription* record, const char* model_text, uint32_t library,
                         uint32_t di_ports, uint32_t do_ports, uint32_t port_bits) {
  ApplyIsaIdentity(record, model_text, library, kIsaIdHighest);
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To11, kIrq5Position), kEnteredByUser);
  ApplyPlainPorts(record, di_ports, do_ports, port_bits);
  record->DiPortFlags[kPortFlagWords] = 1;
  record->DoPortFlags[kPortFlagWords] = 1;
  ApplyNoExpansionEntry(record);
  SetDocuments(record, kManualFile, kCheckFile);
  ApplyIsaVersionRule(record, kDialogIsaResources, kDialogIdNumberOnly);
}

void SetVemloRoutines(BoardDescription* record) {
  UseDigitalInputWordHooks(record, kVemloDigitalInput);
  UseDigitalOutputWordHooks(record, kVemloDigitalOutput);
}

void SetYarrelRoutines(BoardDescription* record) {
  UseDigitalInputWordHooks(record, kYarrelDigitalInput);
  UseDigitalOutputWordHooks(record, kYarrelDigitalOutput);
}

}  // namespace

BoardDescription* DescribeBoard_NV_703(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-703", kLibraryVemlo, /*inputs*/ 4, /*outputs*/ 4, kBytePortBits);
  SetVemloRoutines(record);
  return record;
}

// Opened through library 18; its port transfers go through library 13's entry points.
BoardDescription* DescribeBoard_NV_711(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-711", kLibrarySelko, /*inputs*/ 1, /*outputs*/ 1, kBytePortBits);
  SetVemloRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_NV_712(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-712", kLibraryVemlo, /*inputs*/ 1, /*outputs*/ 1, kWordPortBits);
  SetVemloRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_NV_603(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-603", kLibraryYarrel, /*inputs*/ 4, /*outputs*/ 4, kBytePortBits);
  SetYarrelRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_NV_604(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-604", kLibraryYarrel, /*inputs*/ 4, /*outputs*/ 4, kBytePortBits);
  SetYarrelRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_NV_605(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-605", kLibraryYarrel, /*inputs*/ 8, /*outputs*/ 0, kBytePortBits);
  SetYarrelRoutines(record);
  return record;
}

BoardDescription* DescribeBoard_NV_606(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-606", kLibraryYarrel, /*inputs*/ 0, /*outputs*/ 8, kBytePortBits);
  SetYarrelRoutines(record);
  return record;
}

// Not registered: the catalogue build never calls it, and no routine knows "NV-607".
BoardDescription* DescribeBoard_NV_607(BoardDescription* record) {
  ApplyPlainPortBoard(record, "NV-607", kLibraryVemlo, /*inputs*/ 4, /*outputs*/ 4, kBytePortBits);
  SetVemloRoutines(record);
  return record;
}

}  // namespace brelix
