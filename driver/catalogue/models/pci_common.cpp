#include "catalogue/models/pci_common.h"

#include "catalogue/model_helpers.h"

namespace brelix {

void ApplyPciModel(BoardDescription* record, const char* model_text, uint32_t library_index,
                   const char* version_text, double version) {
  ApplyCatalogueDefaults(record);
  ApplyPciBus(record, kPciIdLowest, kPciIdHighest);
  SetText(record->ModelText, model_text);
  SetLibrary(record, library_index, version_text, version);
  SetText(record->CheckFile, kCheckDocument);
}

}  // namespace brelix
