#include "catalogue/models/isa_common.h"

#include <cstring>

#include "binding/entry_points.h"

namespace brelix {

IsaResources IsaChoices(uint16_t default_address, const IrqChoiceList& irqs, uint16_t default_irq_pos) {
  IsaResources resources{};
  resources.lowest = kIsaBaseLowest;
  resources.highest = kIsaBaseHighest;
  resources.step = kIsaBaseStep;
  resources.default_address = default_address;
  std::memcpy(resources.irqs, irqs, sizeof(resources.irqs));
  resources.default_irq_pos = default_irq_pos;
  return resources;
}

void ApplyIsaVersionRule(BoardDescription* record, uint32_t direct_dialog, uint32_t pnp_dialog) {
  if (record == nullptr) return;
  if (IsDirectPortClass(WindowsVersionCode)) {
    record->FoundBySearch = 0;
    record->UserResources = 1;
    record->DialogId = direct_dialog;
  } else if (IsPlugAndPlayClass(WindowsVersionCode)) {
    record->FoundBySearch = 1;
    record->UserResources = 0;
    record->DialogId = pnp_dialog;
  } else {  // the fresh record's zeros: offered, but no configuration dialog
    record->FoundBySearch = 0;
    record->UserResources = 0;
    record->DialogId = 0;
  }
}

void ApplyIsaIdentity(BoardDescription* record, const char* model_text, uint32_t library,
                      uint32_t id_highest) {
  if (record == nullptr) return;
  ApplyCatalogueDefaults(record);
  SetText(record->ModelText, model_text);
  record->IdNumberLowest = kIsaIdLowest;
  record->IdNumberHighest = id_highest;
  SetLibrary(record, library, kIsaLibraryVersionText, kIsaLibraryVersion);
}

void SetDocuments(BoardDescription* record, const char* manual_file, const char* check_file) {
  if (record == nullptr) return;
  SetText(record->ManualFile, manual_file);
  SetText(record->CheckFile, check_file);
}

}  // namespace brelix
