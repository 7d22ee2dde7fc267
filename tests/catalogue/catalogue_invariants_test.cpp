// Catalogue-wide checks: invariants every described model must satisfy, without restating models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "binding/norvak_routines.h"
#include "catalogue/board_catalogue.h"
#include "catalogue/library_names.h"
#include "catalogue_test_support.h"

namespace brelix {
namespace {

using testing_support::EndsInsideWidth;
using testing_support::IsDescribed;
using testing_support::IsZeroApartFromHandles;

std::vector<uint32_t> ExpectedModeList(uint32_t modes) {
  std::vector<uint32_t> list;
  for (uint32_t bit = 0; bit <= 11; ++bit) {
    if (bit != 10 && (modes & (1u << bit)) != 0) list.push_back(1u << bit);
  }
  list.resize(kModeListLength, 0);
  return list;
}

// "2.01" -> 2 * 256 + 1; -1 when the text is not major.minor.
double ParsedLibraryVersion(const char* text) {
  int major = 0, minor = 0;
  if (std::sscanf(text, "%d.%d", &major, &minor) != 2) return -1;
  return major * 256.0 + minor;
}

double Span(const RangeTableEntry& row) { return row.High - row.Low; }

class CatalogueInvariants : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override { BuildBoardCatalogueWithCode(GetParam()); }
  void TearDown() override { FreeBoardLibraries(); }

  std::vector<uint32_t> DescribedIndices() const {
    std::vector<uint32_t> indices;
    for (const CatalogueModel& model : kCatalogueModels) {
      if (IsDescribed(model)) indices.push_back(model.index);
    }
    return indices;
  }
};

TEST_P(CatalogueInvariants, RecordsOfNoModelAreZeroApartFromHandles) {
  std::set<uint32_t> described;
  for (uint32_t index : DescribedIndices()) described.insert(index);
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    if (described.count(index) != 0) continue;
    EXPECT_TRUE(IsZeroApartFromHandles(BoardCatalogue[index])) << "catalogue index " << index;
  }
}

TEST_P(CatalogueInvariants, DescribedRecordsHoldTheCommonValues) {
  const uint32_t code = GetParam();
  for (uint32_t index : DescribedIndices()) {
    const BoardDescription& r = BoardCatalogue[index];
    const std::string where = "catalogue index " + std::to_string(index);
    EXPECT_STREQ(r.Vendor, "Norvak Co.,LTD") << where;
    EXPECT_TRUE(EndsInsideWidth(r.ModelText) && std::strlen(r.ModelText) <= 33) << where;
    EXPECT_TRUE(EndsInsideWidth(r.Vendor) && EndsInsideWidth(r.LibraryVersionText) &&
                EndsInsideWidth(r.ManualFile) && EndsInsideWidth(r.SensorFile) &&
                EndsInsideWidth(r.CheckFile) && EndsInsideWidth(r.SettingsFileName) &&
                EndsInsideWidth(r.DownloadPage))
        << where;
    for (const auto& archive : r.DownloadArchives) EXPECT_TRUE(EndsInsideWidth(archive)) << where;
    for (const auto& entry : r.ExpansionTable) {
      EXPECT_TRUE(EndsInsideWidth(entry.Name) && EndsInsideWidth(entry.DocumentKind)) << where;
    }
    for (uint32_t k = 0; k <= kBoardLibraryCount; ++k) {
      EXPECT_STREQ(r.LibraryNames[k], BoardLibraryFileName(k)) << where << " library " << k;
    }
    if (r.FoundBySearch == 0 && r.UserResources == 0) {
      EXPECT_EQ(code, 0u) << where << ": only an unknown Windows gives neither";
    } else {
      EXPECT_EQ(r.UserResources, 1 - r.FoundBySearch) << where;
    }
    EXPECT_GE(r.LibraryIndex, 1u) << where;
    EXPECT_LE(r.LibraryIndex, kBoardLibraryCount) << where;
    EXPECT_EQ(r.LibraryVersion, ParsedLibraryVersion(r.LibraryVersionText)) << where;
    EXPECT_EQ(r.SecondRateMin, r.RateMin) << where;
    EXPECT_EQ(r.SecondRateMax, r.RateMax) << where;
    EXPECT_EQ(std::vector<uint32_t>(r.ModeList, r.ModeList + kModeListLength),
              ExpectedModeList(r.AcquisitionModes))
        << where;

    for (uint32_t entry : {0u, 1u, 2u, 6u, 8u, 9u}) EXPECT_EQ(r.FeatureFlags[entry], 0u) << where;
    for (uint32_t entry : {1u, 2u}) {
      EXPECT_EQ(r.DiPortFlags[entry], 0u) << where;
      EXPECT_EQ(r.DoPortFlags[entry], 0u) << where;
    }
    EXPECT_EQ(r.CounterFlags[0] | r.CounterFlags[1], 0u) << where;
    EXPECT_EQ(r.RateLimitEnabled, 0u) << where;
    EXPECT_EQ(r.LimitedRateMin + r.LimitedRateMax, 0.0) << where;
    EXPECT_EQ(r.SubtractExpansionChannels, 0u) << where;
    uint32_t constraint_words = r.SequentialChannelsRequired | r.SameRangeRequired |
                                r.TriggerOffered | r.SampleLimit | r.SampleLimitEnabled |
                                r.RateGridEnabled | r.RateGridValue | r.AcquisitionKind |
                                r.ModeOsCheck | r.BufferLimitCheck | r.NoSampleBuffers |
                                r.TriggerExtraSamples | r.BlockMultiple | r.BlockMultipleRequired;
    EXPECT_EQ(constraint_words, 0u) << where;
    EXPECT_EQ(r.MultiSpeedOutputChannels | r.OutputChannelCode | r.OutputBrokerWords[0] |
                  r.OutputBrokerWords[1] | r.OutputBrokerWords[2] | r.MultiSpeedInputPorts |
                  r.MultiSpeedOutputPorts | r.DoBrokerWords[0] | r.DoBrokerWords[1] |
                  r.DoBrokerWords[2] | r.DiMultiSpeedBuffers | r.SecondPortBits |
                  r.FirstOutputChannel,
              0u)
        << where;
    for (uint32_t bits : r.GroupPortMissingBits) EXPECT_EQ(bits, 0u) << where;
    EXPECT_EQ(r.CounterInputs | r.CounterInputCode | r.CounterOutputs | r.CounterOutputCode |
                  r.CounterOutputParameter2 | r.CounterOutputParameter3 | r.SharedCounterFlag |
                  r.CounterChannels,
              0u)
        << where;
    EXPECT_EQ(r.CounterOutputParameter, 0.0) << where;
    EXPECT_EQ(r.ShowLibraryVersion, 1u) << where;
    EXPECT_EQ(r.ConfirmFoundBoard, 1u) << where;
    EXPECT_STREQ(r.SettingsFileName, "Brelix.INI") << where;
    EXPECT_STREQ(r.SensorFile, "SENSORS.INI") << where;
    EXPECT_EQ(r.HostCapabilityBits, 0x10028u) << where;
    EXPECT_EQ(r.HostCapabilityBits2, 5u) << where;
    EXPECT_EQ(r.MasterCapable, 1u) << where;
    EXPECT_EQ(r.MasterButtonEnabled, 1u) << where;
    EXPECT_EQ(r.HasJumperDialog, 0u) << where;
    EXPECT_EQ(r.KeepCardOpen, 0u) << where;
    EXPECT_EQ(r.SecondDialogId, 0u) << where;
    EXPECT_EQ(r.SecondDialogProc, nullptr) << where;
    EXPECT_NE(r.DialogProc, nullptr) << where;
  }
}

TEST_P(CatalogueInvariants, AnalogInputBlockMatchesTheInputSide) {
  for (uint32_t index : DescribedIndices()) {
    const BoardDescription& r = BoardCatalogue[index];
    const std::string where = "catalogue index " + std::to_string(index);
    if (r.HasAnalogInput == 1) {
      EXPECT_EQ(r.RateMin, 1.0) << where;
      EXPECT_EQ(r.ClockSources, 1u) << where;
      EXPECT_EQ(r.AcquisitionModes, 516u) << where;
      EXPECT_EQ(r.PollingRateMin, 5.0) << where;
      EXPECT_EQ(r.PollingRateMax, 5.0) << where;
      EXPECT_EQ(r.InputChannelCode, 4u) << where;
      EXPECT_EQ(r.ModeSelectRule, 0u) << where;
      EXPECT_NE(r.FeatureFlags[3] | r.FeatureFlags[4] | r.FeatureFlags[5], 0u) << where;
      EXPECT_NE(r.InputRanges[0][0].High, 0.0) << where;
    } else {
      EXPECT_EQ(r.HasAnalogInput, 0u) << where;
      EXPECT_EQ(r.RateMin + r.RateMax + r.PollingRateMin + r.PollingRateMax, 0.0) << where;
      EXPECT_EQ(r.ClockSources | r.AcquisitionModes | r.InputChannelCode, 0u) << where;
      EXPECT_EQ(r.FeatureFlags[3] | r.FeatureFlags[4] | r.FeatureFlags[5], 0u) << where;
      EXPECT_EQ(r.ModeSelectRule, 3u) << where;
      EXPECT_EQ(r.ModeList[0], 0u) << where;
      EXPECT_EQ(r.InputRanges[0][0].High, 0.0) << where;
    }
  }
}

TEST_P(CatalogueInvariants, RangeRowsFollowTheTableRules) {
  for (uint32_t index : DescribedIndices()) {
    const BoardDescription& r = BoardCatalogue[index];
    const std::string where = "catalogue index " + std::to_string(index);
    for (uint32_t set = 0; set < kInputRangeSets; ++set) {
      const RangeTableEntry* rows = r.InputRanges[set];
      bool ended = false;
      for (uint32_t row = 0; row < kRangeRows; ++row) {
        bool filled = rows[row].High != 0.0;
        if (!filled) {
          ended = true;
          EXPECT_EQ(rows[row].Offered, 0u) << where << " set " << set << " row " << row;
          continue;
        }
        EXPECT_FALSE(ended) << where << " set " << set << ": rows must follow each other";
        EXPECT_EQ(rows[row].Offered, row == 0 ? 1u : 0u) << where << " set " << set;
        EXPECT_NEAR(rows[row].Gain, Span(rows[0]) / Span(rows[row]), 1e-9 * rows[row].Gain)
            << where << " set " << set << " row " << row;
        EXPECT_STREQ(rows[row].UnitText, "V") << where;
      }
    }
    for (const RangeTableEntry& row : r.OutputRanges) {
      EXPECT_EQ(row.Offered, 0u) << where;
      EXPECT_EQ(row.Gain, 0.0) << where;
      EXPECT_EQ(row.BoardCode, 0.0) << where;
    }
  }
}

TEST_P(CatalogueInvariants, RoutineTablesHoldTheSharedAndAlwaysCalledSlots) {
  for (uint32_t index : DescribedIndices()) {
    const RoutineTable& t = BoardCatalogue[index].Routines;
    const std::string where = "catalogue index " + std::to_string(index);
    EXPECT_EQ(t.BindLibraries, &BindLibraries_Norvak) << where;
    EXPECT_EQ(t.CheckLibraryVersion, &CheckLibraryVersion_Norvak) << where;
    EXPECT_EQ(t.SearchCard, &SearchCard_Norvak) << where;
    EXPECT_EQ(t.CloseCard, &CloseCard_Norvak) << where;
    EXPECT_EQ(t.ErrorMsg, &ErrorMsg_Norvak) << where;
    for (uint32_t slot : {5u, 80u, 81u, 82u, 83u}) {
      EXPECT_EQ(RoutineSlotAddress(t, slot), nullptr) << where << " slot " << RoutineSlotName(slot);
    }
    for (uint32_t slot : kAlwaysCalledSlots) {
      EXPECT_NE(RoutineSlotAddress(t, slot), nullptr) << where << " slot " << RoutineSlotName(slot);
    }
  }
}

TEST_P(CatalogueInvariants, EveryRecordCarriesTheSameLibraryHandles) {
  for (uint32_t index = 0; index < kBoardCount; ++index) {
    EXPECT_EQ(BoardCatalogue[index].LibraryHandles[0], nullptr);
    EXPECT_EQ(std::memcmp(BoardCatalogue[index].LibraryHandles, BoardCatalogue[0].LibraryHandles,
                          sizeof(BoardCatalogue[0].LibraryHandles)),
              0)
        << "catalogue index " << index;
  }
}

// Unknown Windows (0), Windows 98 SE (6) and Windows XP (104).
INSTANTIATE_TEST_SUITE_P(VersionCodes, CatalogueInvariants, ::testing::Values(0u, 6u, 104u));

}  // namespace
}  // namespace brelix
