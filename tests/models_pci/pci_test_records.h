#pragma once
// The PCI records under test: the catalogue is built once per program, the two unregistered models
// are described into records of their own.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/board_description.h"

namespace pci_test {

constexpr uint32_t kUnregistered = 0xFFFFFFFF;

struct PciModel {
  uint32_t index;  // catalogue index, kUnregistered for NV-405 and NV-406
  const char* text;
};

// Every PCI model, registered ones in catalogue-index order, then NV-405 and NV-406.
const std::vector<PciModel>& PciModels();

// The record of a registered model by catalogue index (the catalogue is built on first use).
const brelix::BoardDescription& CatalogueRecord(uint32_t index);
// The record of a model named by index, or by text for kUnregistered.
const brelix::BoardDescription& Record(uint32_t index, const char* model_text);
inline const brelix::BoardDescription& Record(const PciModel& model) {
  return Record(model.index, model.text);
}

// A test name from a model text: its first variant, letters and digits only.
std::string TestNameOf(const char* model_text);

}  // namespace pci_test
