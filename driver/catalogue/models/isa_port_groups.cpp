// ISA digital I/O boards NV-701, NV-702, NV-704 and NV-705: 8255-style groups of three 8-bit ports
// whose directions the user sets in the dialog. They switch between user-entered resources and
// the hardware search by the Windows version.
#include "catalogue/models/isa_common.h"
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/isa_models.h"

namespace brelix {

namespace {

constexpr uint32_t kGroupPortBits = 8;
constexpr const char kKodraManual[] = "KodraHw.PDF";
constexpr const char kCheckFile[] = "ResCheck.PDF";
constexpr const char kNV705Document[] = "B.PDF";

constexpr uint32_t kNV701Groups = 1;
constexpr uint32_t kNV702Groups = 2;
constexpr uint32_t kNV704Groups = 4;
constexpr uint32_t kNV705Groups = 6;

// Everything but the documents and the expansion entry.
void ApplyPortGroupBoard(BoardDescription* record, const char* model_text, uint32_t groups) {
  ApplyIsaIdentity(record, model_text, kLibraryVemlo, kIsaIdHighest);
  ApplyIsaBus(record, IsaChoices(kIsaBaseDefault, kIrq3To11, kIrq5Position), kEnteredByUser);
  ApplyPortGroups(record, groups);
  record->PortBits = kGroupPortBits;
  ApplyIsaVersionRule(record, kDialogIsaPortGroups, kDialogPortGroups);
  UseDigitalInputPortHooks(record, kVemloDigitalInputPort);
  UseDigitalOutputPortHooks(record, kVemloDigitalOutputPort);
}

}  // namespace

BoardDescription* DescribeBoard_NV_701(BoardDescription* record) {
  ApplyPortGroupBoard(record, "NV-701", kNV701Groups);
  SetDocuments(record, kKodraManual, kCheckFile);
  return record;
}

BoardDescription* DescribeBoard_NV_702(BoardDescription* record) {
  ApplyPortGroupBoard(record, "NV-702", kNV702Groups);
  SetDocuments(record, kKodraManual, kCheckFile);
  return record;
}

BoardDescription* DescribeBoard_NV_704(BoardDescription* record) {
  ApplyPortGroupBoard(record, "NV-704", kNV704Groups);
  SetDocuments(record, kKodraManual, kCheckFile);
  return record;
}

BoardDescription* DescribeBoard_NV_705(BoardDescription* record) {
  ApplyPortGroupBoard(record, "NV-705", kNV705Groups);
  SetDocuments(record, kNV705Document, kNV705Document);
  ApplyNoExpansionEntry(record);
  return record;
}

}  // namespace brelix
