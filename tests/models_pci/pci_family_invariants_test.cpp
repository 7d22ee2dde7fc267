// Rules that hold across every PCI model, checked on every PCI record: they catch a field that one
// model sets differently from its siblings without restating any model's values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "catalogue/board_description.h"
#include "catalogue/config_dialog_procs.h"
#include "pci_test_records.h"

namespace {

using namespace brelix;

bool AllZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t k = 0; k < size; ++k) {
    if (bytes[k] != 0) return false;
  }
  return true;
}

class PciFamilyInvariants : public ::testing::TestWithParam<pci_test::PciModel> {
 protected:
  const BoardDescription& Record() const { return pci_test::Record(GetParam()); }
};

TEST_P(PciFamilyInvariants, FoundBySearchWithoutUserResources) {
  const BoardDescription* r = &Record();
  EXPECT_EQ(r->BusType, kBusPci);
  EXPECT_EQ(r->FoundBySearch, 1u);
  EXPECT_EQ(r->UserResources, 0u);
  EXPECT_EQ(r->BaseAddressLowest | r->BaseAddressHighest | r->BaseAddressStep |
                r->BaseAddressDefault,
            0);
  EXPECT_TRUE(AllZero(r->IrqChoices, sizeof(r->IrqChoices)));
  EXPECT_EQ(r->DefaultIrqPos, 0);
  EXPECT_EQ(r->IdNumberLowest, 0u);
  EXPECT_EQ(r->IdNumberHighest, 3u);
  EXPECT_STREQ(r->Vendor, "Norvak Co.,LTD");
  EXPECT_STREQ(r->CheckFile, "ResCheck.PDF");
}

TEST_P(PciFamilyInvariants, LibraryVersionMatchesItsText) {
  const BoardDescription* r = &Record();
  unsigned major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(r->LibraryVersionText, "%u.%u", &major, &minor), 2);
  EXPECT_EQ(r->LibraryVersion, major * 256.0 + minor);
  EXPECT_GE(r->LibraryIndex, 1u);
  EXPECT_LE(r->LibraryIndex, 23u);
}

TEST_P(PciFamilyInvariants, AnalogInputBlockIsWholeOrAbsent) {
  const BoardDescription* r = &Record();
  EXPECT_EQ(r->SecondRateMin, r->RateMin);
  EXPECT_EQ(r->SecondRateMax, r->RateMax);
  if (r->HasAnalogInput == 1) {
    EXPECT_EQ(r->RateMin, 1.0);
    EXPECT_GT(r->RateMax, r->RateMin);
    EXPECT_EQ(r->ClockSources, 1u);
    EXPECT_EQ(r->AcquisitionModes, 516u);
    EXPECT_EQ(r->PollingRateMin, 5.0);
    EXPECT_EQ(r->PollingRateMax, 5.0);
    EXPECT_EQ(r->InputChannelCode, 4);
    EXPECT_EQ(r->ModeSelectRule, 0u);
    EXPECT_EQ(r->FeatureFlags[kFeatureSingleEnded], 1u);
    EXPECT_EQ(r->FeatureFlags[kFeatureNonReferenced], 0u);
    EXPECT_EQ(r->InputChannels[1] * 2, r->InputChannels[0]);
    EXPECT_NE(r->InputRanges[0][0].High, 0.0);
  } else {
    EXPECT_EQ(r->HasAnalogInput, 0u);
    EXPECT_EQ(r->RateMin + r->RateMax + r->PollingRateMin + r->PollingRateMax, 0.0);
    EXPECT_EQ(r->ClockSources | r->AcquisitionModes | r->AdcCodes | r->InputChannelCode, 0u);
    EXPECT_EQ(r->ModeSelectRule, 3u);
    EXPECT_TRUE(AllZero(r->InputChannels, sizeof(r->InputChannels)));
    EXPECT_TRUE(AllZero(r->InputRanges, sizeof(r->InputRanges)));
    EXPECT_TRUE(AllZero(r->ModeList, sizeof(r->ModeList)));
  }
  for (uint32_t entry : {0u, 1u, 2u, 6u, 8u, 9u}) EXPECT_EQ(r->FeatureFlags[entry], 0u) << entry;
}

// The catalogue build turns modes 516 into the list "IRQ standard", "Polling".
TEST_P(PciFamilyInvariants, ModeListOfTheCatalogueRecords) {
  if (GetParam().index == pci_test::kUnregistered) GTEST_SKIP() << "not built by the catalogue";
  const BoardDescription& r = Record();
  if (r.HasAnalogInput == 1) {
    EXPECT_EQ(r.ModeList[0], 4u);
    EXPECT_EQ(r.ModeList[1], 512u);
    EXPECT_EQ(r.ModeList[2], 0u);
  } else {
    EXPECT_EQ(r.ModeList[0], 0u);
  }
}

TEST_P(PciFamilyInvariants, DialogGroupShownExactlyWithOutputChannels) {
  const BoardDescription* r = &Record();
  EXPECT_EQ(r->FeatureFlags[kFeatureDaGroup], r->OutputChannels > 0 ? 1u : 0u);
  if (r->OutputChannels > 0) {
    EXPECT_EQ(r->HasAnalogOutput, 1u);
    EXPECT_NE(r->OutputRanges[0].High, 0.0);
  }
  if (r->HasAnalogOutput == 0) {
    EXPECT_EQ(r->DacCodes, 0u);
    EXPECT_TRUE(AllZero(r->OutputRanges, sizeof(r->OutputRanges)));
  }
  EXPECT_EQ(r->FirstOutputChannel, 0u);
}

// Group ports exist both ways in pairs, groups fill from group 0, and the port-direction dialog
// belongs to exactly the models with groups.
TEST_P(PciFamilyInvariants, PortLayoutIsConsistent) {
  const BoardDescription* r = &Record();
  EXPECT_EQ(r->DiPortFlags[kPortFlagWords], r->DiPorts > 0 ? 1u : 0u);
  EXPECT_EQ(r->DoPortFlags[kPortFlagWords], r->DoPorts > 0 ? 1u : 0u);
  EXPECT_EQ(r->DiPortFlags[1] | r->DiPortFlags[2] | r->DoPortFlags[1] | r->DoPortFlags[2], 0u);
  uint32_t group_ports = 0;
  for (uint32_t entry = 3; entry < kPortFlagCount; ++entry) {
    EXPECT_EQ(r->DiPortFlags[entry], r->DoPortFlags[entry]) << "entry " << entry;
    if (r->DiPortFlags[entry] != 0) {
      EXPECT_EQ(entry, 3 + group_ports) << "group ports leave a gap";
      ++group_ports;
    }
  }
  EXPECT_EQ(group_ports % 3, 0u);
  const bool groups = group_ports > 0;
  EXPECT_EQ(r->PortGroupMode, groups ? 2u : 0u);
  EXPECT_EQ(r->DialogId == 10506, groups);
  EXPECT_EQ(r->DialogProc, groups ? BoardConfigDioDlgProc : BoardConfigDlgProc);
  EXPECT_TRUE(r->PortBits == 8 || r->PortBits == 16) << r->PortBits;
  EXPECT_TRUE(AllZero(r->GroupPortMissingBits, sizeof(r->GroupPortMissingBits)));
}

// Expansion entry 0 is either empty or the no-expansion entry; nothing beyond it.
TEST_P(PciFamilyInvariants, ExpansionTableHoldsAtMostTheNoExpansionEntry) {
  const BoardDescription* r = &Record();
  const BoardExpansionEntry& entry = r->ExpansionTable[0];
  if (r->ExpansionEnabled == 1) {
    EXPECT_STREQ(entry.Name, "- - -");
    EXPECT_EQ(entry.Present, 1u);
    EXPECT_STREQ(entry.DocumentKind, "PDF");
    EXPECT_EQ(entry.Kind | entry.Channels | entry.ButtonEnable, 0u);
    EXPECT_EQ(entry.FixedRate, 0.0);
  } else {
    EXPECT_EQ(r->ExpansionEnabled, 0u);
    EXPECT_TRUE(AllZero(&entry, sizeof(entry)));
  }
  EXPECT_TRUE(AllZero(&r->ExpansionTable[1], sizeof(BoardExpansionEntry) * (kBoardExpansionKinds - 1)));
}

// No PCI model offers counters; NV-205's descriptive counter flag is the only trace.
TEST_P(PciFamilyInvariants, NoCounterChannels) {
  const BoardDescription* r = &Record();
  const bool timer_board = std::strcmp(r->ModelText, "NV-205") == 0;
  for (uint32_t entry = 0; entry < 13; ++entry) {
    EXPECT_EQ(r->CounterFlags[entry], timer_board && entry == 2 ? 1u : 0u) << entry;
  }
  EXPECT_EQ(r->CounterInputs | r->CounterOutputs | r->CounterChannels, 0u);
}

INSTANTIATE_TEST_SUITE_P(AllModels, PciFamilyInvariants, ::testing::ValuesIn(pci_test::PciModels()),
                         [](const auto& info) { return pci_test::TestNameOf(info.param.text); });

}  // namespace
