// The whole catalogue once every model is in: exactly the registered models, each at its index
// (the settings file stores the index), and the add-board order over them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/board_catalogue.h"

namespace isa_test {
namespace {

struct IndexedModel {
  uint32_t index;
  const char* model;  // the record's ModelText is this name, or starts with it and ", "
};

// clang-format off
const IndexedModel kRegistered[] = {
  {0, "NV-101L"}, {1, "NV-101H"}, {2, "NV-102L"}, {3, "NV-102H"}, {4, "NV-103"}, {5, "NV-103F"},
  {6, "NV-105L"}, {7, "NV-105H"}, {8, "NV-104L"}, {9, "NV-104H"}, {10, "NV-351"}, {11, "NV-352"},
  {12, "NV-353"}, {13, "NV-306"}, {14, "NV-305"}, {15, "NV-304"}, {16, "NV-303"}, {17, "NV-302"},
  {18, "NV-301"}, {19, "NV-204"}, {20, "NV-203"}, {21, "NV-201"}, {22, "NV-202"}, {23, "NV-205"},
  {24, "NV-409"}, {25, "NV-402"}, {26, "NV-403"}, {27, "NV-401"}, {28, "NV-404"}, {31, "NV-407"},
  {32, "NV-408"}, {33, "NV-506"}, {34, "NV-705"}, {35, "NV-704"}, {36, "NV-703"}, {37, "NV-702"},
  {38, "NV-701"}, {39, "NV-711"}, {40, "NV-712"}, {41, "NV-603"}, {42, "NV-604"}, {43, "NV-605"},
  {44, "NV-606"}, {45, "NV-611"}, {46, "NV-612"}, {47, "NV-602"}, {48, "Tubrin"}, {49, "Tubrix"},
  {50, "NV-501"}, {51, "NV-502H"}, {52, "NV-502L"}, {53, "NV-503H"}, {54, "NV-503L"},
  {55, "NV-504H"}, {56, "NV-504L"}, {57, "NV-505"}, {58, "NV-601H"}, {59, "NV-601L"},
};
// clang-format on

bool NamesModel(const char* model_text, const char* model) {
  const std::string text(model_text);
  const std::string name(model);
  return text == name || text.rfind(name + ", ", 0) == 0;
}

TEST(WholeCatalogue, HoldsExactlyTheRegisteredModelsAtTheirIndexes) {
  ASSERT_EQ(std::size(kRegistered), 58u);
  for (uint32_t code : {0u, 102u, 104u}) {
    brelix::BuildBoardCatalogueWithCode(code);
    std::vector<bool> registered(brelix::kBoardCount, false);
    for (const IndexedModel& entry : kRegistered) {
      registered[entry.index] = true;
      EXPECT_TRUE(NamesModel(brelix::BoardCatalogue[entry.index].ModelText, entry.model))
          << "index " << entry.index << " holds \"" << brelix::BoardCatalogue[entry.index].ModelText
          << "\", expected " << entry.model << " (code " << code << ")";
    }
    for (uint32_t index = 0; index < brelix::kBoardCount; ++index) {
      if (registered[index]) continue;
      EXPECT_EQ(brelix::BoardCatalogue[index].ModelText[0], '\0') << "index " << index;
      EXPECT_EQ(brelix::BoardCatalogue[index].Vendor[0], '\0') << "index " << index;
    }
    // The add-board list walks the order up to 119 and meets every model once.
    std::vector<uint32_t> listed;
    for (uint32_t k = 0; k < brelix::kDisplayOrderLength && brelix::BoardDisplayOrder[k] != 119; ++k) {
      listed.push_back(brelix::BoardDisplayOrder[k]);
    }
    EXPECT_EQ(listed.size(), 58u);
    for (uint32_t index : listed) {
      EXPECT_TRUE(index < brelix::kBoardCount && registered[index]) << index;
    }
    brelix::FreeBoardLibraries();
  }
}

}  // namespace
}  // namespace isa_test
