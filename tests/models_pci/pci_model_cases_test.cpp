// Single PCI models whose particulars later code relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "catalogue/board_catalogue.h"
#include "catalogue/board_description.h"
#include "catalogue/models/pci_models.h"
#include "pci_test_records.h"

namespace {

using namespace brelix;
using pci_test::CatalogueRecord;

uint32_t OfferedInputRows(const BoardDescription& r) {
  uint32_t offered = 0;
  for (const auto& set : r.InputRanges) {
    for (const RangeTableEntry& row : set) offered += row.Offered;
  }
  return offered;
}

uint32_t RowsInSet(const BoardDescription& r, uint32_t set) {
  uint32_t rows = 0;
  while (rows < kRangeRows && r.InputRanges[set][rows].High != 0.0) ++rows;
  return rows;
}

double HighestGain(const BoardDescription& r) {
  double gain = 0.0;
  for (const auto& set : r.InputRanges) {
    for (const RangeTableEntry& row : set) gain = row.Gain > gain ? row.Gain : gain;
  }
  return gain;
}

// NV-204 is NV-201 with 8-bit words.
TEST(PciModelCases, Nv204DiffersFromNv201OnlyByTextAndPortWidth) {
  auto copy = std::make_unique<BoardDescription>();
  std::memcpy(copy.get(), &CatalogueRecord(kNV_201), sizeof(BoardDescription));
  const BoardDescription& nv204 = CatalogueRecord(kNV_204);
  std::memcpy(copy->ModelText, nv204.ModelText, sizeof(copy->ModelText));
  EXPECT_EQ(copy->PortBits, 16u);
  copy->PortBits = 8;
  EXPECT_EQ(std::memcmp(copy.get(), &nv204, sizeof(BoardDescription)), 0);
}

// The multifunction "H" models carry gains up to 1000, the others up to 8; one range set gives one
// dialog entry, three sets three.
TEST(PciModelCases, MultifunctionGainsAndRangeEntries) {
  struct Case {
    uint32_t index;
    double highest_gain;
    uint32_t dialog_entries;
  };
  const Case cases[] = {{kNV_101L, 8, 1},    {kNV_101H, 1000, 1}, {kNV_102L, 8, 3},
                        {kNV_102H, 1000, 3}, {kNV_103, 8, 1},     {kNV_103F, 8, 1},
                        {kNV_105L, 8, 3},    {kNV_105H, 1000, 3}, {kNV_104L, 8, 3},
                        {kNV_104H, 1000, 3}};
  for (const Case& c : cases) {
    const BoardDescription& r = CatalogueRecord(c.index);
    EXPECT_EQ(HighestGain(r), c.highest_gain) << r.ModelText;
    EXPECT_EQ(OfferedInputRows(r), c.dialog_entries) << r.ModelText;
  }
  EXPECT_EQ(CatalogueRecord(kNV_101H).InputRanges[0][0].BoardCode, 16.0);
  EXPECT_EQ(CatalogueRecord(kNV_102H).InputRanges[2][3].BoardCode, 27.0);
}

// Only NV-103F shares one D/A range between its channels.
TEST(PciModelCases, OnlyNv103FSharesItsOutputRange) {
  for (const pci_test::PciModel& model : pci_test::PciModels()) {
    const BoardDescription& r = pci_test::Record(model);
    const uint32_t expected = model.index == kNV_103F ? 1 : 0;
    EXPECT_EQ(r.SharedOutputRange, expected) << r.ModelText;
    EXPECT_EQ(r.CopyOutputRange, expected) << r.ModelText;
  }
}

// The D/A boards offer six ranges per channel, the last two in milliamperes.
TEST(PciModelCases, Nv35xOutputRangesWithUnits) {
  for (uint32_t index : {kNV_351, kNV_352, kNV_353}) {
    const BoardDescription& r = CatalogueRecord(index);
    for (uint32_t row = 0; row < 4; ++row) EXPECT_STREQ(r.OutputRanges[row].UnitText, "V") << row;
    EXPECT_EQ(r.OutputRanges[0].Low, -10.0);
    EXPECT_EQ(r.OutputRanges[3].High, 5.0);
    EXPECT_EQ(r.OutputRanges[4].Low, 0.0);
    EXPECT_EQ(r.OutputRanges[4].High, 20.0);
    EXPECT_STREQ(r.OutputRanges[4].UnitText, "mA");
    EXPECT_EQ(r.OutputRanges[5].Low, 4.0);
    EXPECT_EQ(r.OutputRanges[5].High, 20.0);
    EXPECT_STREQ(r.OutputRanges[5].UnitText, "mA");
    EXPECT_EQ(r.OutputRanges[6].High, 0.0);  // ends the dialog's list
    EXPECT_EQ(r.InputChannels[0], 0u);
  }
}

// NV-409: single-ended inputs only offered (the differential count is still there), one range
// entry of five rows, and a D/A part without any D/A channel.
TEST(PciModelCases, Nv409AnalogParts) {
  const BoardDescription& r = CatalogueRecord(kNV_409);
  EXPECT_EQ(r.FeatureFlags[kFeatureSingleEnded], 1u);
  EXPECT_EQ(r.FeatureFlags[kFeatureDifferential], 0u);
  EXPECT_EQ(r.InputChannels[1], 16u);
  EXPECT_EQ(OfferedInputRows(r), 1u);
  EXPECT_EQ(RowsInSet(r, 0), 5u);
  EXPECT_EQ(r.InputRanges[0][4].High, 0.625);
  EXPECT_EQ(r.HasAnalogOutput, 1u);
  EXPECT_EQ(r.OutputChannels, 0u);
  EXPECT_EQ(r.OutputRanges[1].High, 5.0);
  EXPECT_EQ(r.FeatureFlags[kFeatureDaGroup], 0u);
  EXPECT_EQ(r.DiPortFlags[kPortFlagWords] | r.DoPortFlags[kPortFlagWords], 0u);
}

// NV-405 and NV-406 are described but hold no catalogue slot.
TEST(PciModelCases, Nv405AndNv406AreNotInTheCatalogue) {
  for (const CatalogueModel& model : kCatalogueModels) {
    EXPECT_NE(model.describe, &DescribeBoard_NV_405);
    EXPECT_NE(model.describe, &DescribeBoard_NV_406);
  }
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    EXPECT_STRNE(CatalogueRecord(index).ModelText, "NV-405") << index;
    EXPECT_STRNE(CatalogueRecord(index).ModelText, "NV-406") << index;
  }
  EXPECT_STREQ(pci_test::Record(pci_test::kUnregistered, "NV-406").ModelText, "NV-406");
}

// Record 0 is the source of the library names, the settings file name and the tree's root line.
TEST(PciModelCases, RecordZeroCarriesTheDriverWideNames) {
  const BoardDescription& first = CatalogueRecord(0);
  EXPECT_STREQ(first.ModelText, "NV-101L");
  EXPECT_EQ(first.LibraryIndex, 1u);
  EXPECT_STREQ(first.LibraryNames[0], "");
  EXPECT_STREQ(first.LibraryNames[1], "Gosta_D.DLL");
  EXPECT_STREQ(first.LibraryNames[23], "Pexto_D.DLL");
  EXPECT_STREQ(first.SettingsFileName, "Brelix.INI");
  EXPECT_EQ(first.ShowLibraryVersion, 1u);
  EXPECT_STREQ(first.LibraryVersionText, "3.0");
}

}  // namespace
