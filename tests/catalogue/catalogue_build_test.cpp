// The catalogue build: fixed model order, display order, describing and completing a record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "binding/empty_hooks.h"
#include "catalogue/board_catalogue.h"
#include "catalogue/model_helpers.h"
#include "catalogue_test_support.h"

namespace brelix {
namespace {

using testing_support::IsDescribed;
using testing_support::IsZeroApartFromHandles;

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> values;
  for (uint32_t v = first; v <= last; ++v) values.push_back(v);
  return values;
}

std::vector<uint32_t> Concat(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(CatalogueOrder, ModelsAreDescribedInTheFixedOrder) {
  std::vector<uint32_t> order;
  for (const CatalogueModel& model : kCatalogueModels) order.push_back(model.index);
  EXPECT_EQ(order, Concat({{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}, Range(10, 22), {24, 23}, Range(25, 28),
                           Range(31, 59)}));
}

TEST(CatalogueOrder, DisplayOrderListsEveryModelOnceAndEndsWith119) {
  BuildBoardCatalogueWithCode(104);
  std::vector<uint32_t> order(BoardDisplayOrder, BoardDisplayOrder + kDisplayOrderLength);
  EXPECT_EQ(order, Concat({{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}, Range(10, 28), {31, 32, 33},
                           {38, 37, 36, 35, 34, 41, 44, 42, 43, 39, 40}, Range(45, 59), {119}}));
  FreeBoardLibraries();
}

// A stand-in model for the build's own steps.
BoardDescription* DescribeTestModel(BoardDescription* record) {
  ApplyCatalogueDefaults(record);
  record->ModelText[0] = '\0';
  record->AcquisitionModes = 0x0A04 | 1024;  // bits 2, 9, 11 and the never-listed bit 10
  record->LibraryHandles[3] = reinterpret_cast<HMODULE>(0x1234);
  record->Routines.Extra20 = nullptr;
  return record;
}

BoardDescription* DescribePendingModel(BoardDescription* record) {
  record->BusType = kBusPci;  // anything written is discarded
  return nullptr;
}

constexpr uint32_t kGapIndex = 29;

TEST(DescribeBoardType, CompletesTheRecord) {
  std::memset(&BoardCatalogue[kGapIndex], 0, sizeof(BoardDescription));
  DescribeBoardType(kGapIndex, DescribeTestModel, 7);
  const BoardDescription& r = BoardCatalogue[kGapIndex];
  EXPECT_EQ(WindowsVersionCode, 7u);
  EXPECT_STREQ(r.Vendor, "Norvak Co.,LTD");
  EXPECT_STREQ(r.ModelText, "Unknown");
  const uint32_t expected_modes[kModeListLength] = {4, 512, 2048};
  EXPECT_EQ(std::memcmp(r.ModeList, expected_modes, sizeof(expected_modes)), 0);
  for (HMODULE handle : r.LibraryHandles) EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(r.Routines.SearchCard, &SearchCard_Norvak);
  EXPECT_EQ(reinterpret_cast<const void*>(r.Routines.Init_DigitalInput_Port),
            reinterpret_cast<const void*>(&EmptyHook_Init_DigitalInput));
  std::memset(&BoardCatalogue[kGapIndex], 0, sizeof(BoardDescription));
}

TEST(DescribeBoardType, EmptyVendorReadsUnknown) {
  std::memset(&BoardCatalogue[kGapIndex], 0, sizeof(BoardDescription));
  DescribeBoardType(kGapIndex, [](BoardDescription* record) { return record; }, 0);
  EXPECT_STREQ(BoardCatalogue[kGapIndex].Vendor, "Unknown");
  EXPECT_STREQ(BoardCatalogue[kGapIndex].ModelText, "Unknown");
  std::memset(&BoardCatalogue[kGapIndex], 0, sizeof(BoardDescription));
}

TEST(DescribeBoardType, APendingModelLeavesAZeroRecord) {
  DescribeBoardType(kGapIndex, DescribeTestModel, 104);
  DescribeBoardType(kGapIndex, DescribePendingModel, 104);
  EXPECT_TRUE(IsZeroApartFromHandles(BoardCatalogue[kGapIndex]));
}

TEST(DescribeBoardType, IndexOutOfRangeChangesNothing) {
  auto before = std::make_unique<BoardDescription>();
  std::memcpy(before.get(), &BoardCatalogue[kBoardCount - 1], sizeof(BoardDescription));
  DescribeBoardType(kBoardCount, DescribeTestModel, 104);
  DescribeBoardType(0xFFFFFFFFu, DescribeTestModel, 104);
  ClearRoutineTable(kBoardCount);
  CompleteBoardDescription(kBoardCount);
  EXPECT_EQ(std::memcmp(before.get(), &BoardCatalogue[kBoardCount - 1], sizeof(BoardDescription)), 0);
}

TEST(ClearRoutineTable, EmptiesEverySlotButExtra20) {
  RoutineTable& table = BoardCatalogue[kGapIndex].Routines;
  std::memset(&table, 0xA5, sizeof(table));
  ClearRoutineTable(kGapIndex);
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
    if (slot == Extra20) {
      EXPECT_NE(RoutineSlotAddress(table, slot), nullptr);
    } else {
      EXPECT_EQ(RoutineSlotAddress(table, slot), nullptr) << RoutineSlotName(slot);
    }
  }
  std::memset(&BoardCatalogue[kGapIndex], 0, sizeof(BoardDescription));
}

// Under every version code, including the ones only an injection reaches, each described model is
// in the catalogue, and a second build gives the same records.
TEST(BuildBoardCatalogue, IsCompleteAndRepeatableUnderEveryVersionCode) {
  auto first = std::make_unique<BoardDescription[]>(kBoardCount);
  for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 99u, 101u, 102u, 103u, 104u, 199u}) {
    BuildBoardCatalogueWithCode(code);
    for (const CatalogueModel& model : kCatalogueModels) {
      bool described = IsDescribed(model);
      EXPECT_EQ(BoardCatalogue[model.index].Vendor[0] != '\0', described)
          << "code " << code << " catalogue index " << model.index;
    }
    std::memcpy(first.get(), BoardCatalogue, sizeof(BoardCatalogue));
    BuildBoardCatalogueWithCode(code);
    for (uint32_t index = 0; index < kBoardCount; ++index) {
      std::memset(first[index].LibraryHandles, 0, sizeof(first[index].LibraryHandles));
      BoardDescription again;
      std::memcpy(&again, &BoardCatalogue[index], sizeof(again));
      std::memset(again.LibraryHandles, 0, sizeof(again.LibraryHandles));
      EXPECT_EQ(std::memcmp(&first[index], &again, sizeof(again)), 0)
          << "code " << code << " catalogue index " << index;
    }
    FreeBoardLibraries();
  }
}

// Only the switching ISA models differ between version codes, and only in FoundBySearch,
// UserResources and DialogId.
TEST(BuildBoardCatalogue, VersionCodesChangeOnlyTheSwitchingFields) {
  auto reference = std::make_unique<BoardDescription[]>(kBoardCount);
  BuildBoardCatalogueWithCode(104);
  std::memcpy(reference.get(), BoardCatalogue, sizeof(BoardCatalogue));
  FreeBoardLibraries();
  auto masked = [](BoardDescription& record) {
    record.FoundBySearch = 0;
    record.UserResources = 0;
    record.DialogId = 0;
    std::memset(record.LibraryHandles, 0, sizeof(record.LibraryHandles));
  };
  for (uint32_t index = 0; index < kBoardCount; ++index) masked(reference[index]);
  for (uint32_t code : {0u, 1u, 6u, 7u, 99u, 101u, 102u, 103u, 199u}) {
    BuildBoardCatalogueWithCode(code);
    for (uint32_t index = 0; index < kBoardCount; ++index) {
      BoardDescription record;
      std::memcpy(&record, &BoardCatalogue[index], sizeof(record));
      masked(record);
      EXPECT_EQ(std::memcmp(&record, &reference[index], sizeof(record)), 0)
          << "code " << code << " catalogue index " << index;
    }
    FreeBoardLibraries();
  }
}

}  // namespace
}  // namespace brelix
