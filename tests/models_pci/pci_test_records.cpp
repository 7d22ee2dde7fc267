#include "pci_test_records.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "catalogue/board_catalogue.h"
#include "catalogue/models/pci_models.h"

namespace pci_test {

using brelix::BoardDescription;

namespace {
constexpr uint32_t kWindowsXp = 104;
}  // namespace

const std::vector<PciModel>& PciModels() {
  static const std::vector<PciModel> models = {
      {0, "NV-101L"},  {1, "NV-101H"},  {2, "NV-102L"},  {3, "NV-102H"},
      {4, "NV-103"},   {5, "NV-103F"},  {6, "NV-105L, NV-105L/8K"},
      {7, "NV-105H"},  {8, "NV-104L, NV-104L/NDA"},     {9, "NV-104H, NV-104H/NDA"},
      {10, "NV-351"},  {11, "NV-352"},  {12, "NV-353"},  {13, "NV-306"}, {14, "NV-305"},
      {15, "NV-304"},  {16, "NV-303"},  {17, "NV-302"},  {18, "NV-301"}, {19, "NV-204"},
      {20, "NV-203"},  {21, "NV-201"},  {22, "NV-202"},  {23, "NV-205"}, {24, "NV-409"},
      {25, "NV-402"},  {26, "NV-403"},  {27, "NV-401"},  {28, "NV-404"}, {31, "NV-407"},
      {32, "NV-408"},  {kUnregistered, "NV-405"},        {kUnregistered, "NV-406"},
  };
  return models;
}

const BoardDescription& CatalogueRecord(uint32_t index) {
  static const bool built = [] {
    brelix::BuildBoardCatalogueWithCode(kWindowsXp);
    return true;
  }();
  (void)built;
  return brelix::BoardCatalogue[index];
}

const BoardDescription& Record(uint32_t index, const char* model_text) {
  static const auto unregistered = [] {
    auto records = std::make_unique<BoardDescription[]>(2);
    std::memset(records.get(), 0, 2 * sizeof(BoardDescription));
    brelix::DescribeBoard_NV_405(&records[0]);
    brelix::DescribeBoard_NV_406(&records[1]);
    return records;
  }();
  if (index != kUnregistered) return CatalogueRecord(index);
  return std::strcmp(model_text, "NV-406") == 0 ? unregistered[1] : unregistered[0];
}

std::string TestNameOf(const char* model_text) {
  std::string name;
  for (const char* c = model_text; *c != '\0' && *c != ','; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
  }
  return name;
}

}  // namespace pci_test
