// Properties every ISA model or one family of them must have, checked over all codes of the
// Windows version classes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "isa_test_support.h"

namespace isa_test {
namespace {

std::vector<uint32_t> AllCodes() {
  std::vector<uint32_t> codes;
  for (uint32_t code : kDirectPortCodes) codes.push_back(code);
  for (uint32_t code : kPlugAndPlayCodes) codes.push_back(code);
  for (uint32_t code : kUnknownCodes) codes.push_back(code);
  return codes;
}

// Blocks the configuration dialog leaves out of the base-address list (standard PC devices).
bool IsReservedBlock(uint16_t address) {
  constexpr uint16_t kReserved[] = {0x1F0, 0x200, 0x2F0, 0x370, 0x3B0, 0x3C0, 0x3D0, 0x3F0};
  for (uint16_t block : kReserved) {
    if ((address & 0xFFF0) == block) return true;
  }
  return false;
}

TEST(IsaInvariants, ResourceChoicesAreUsable) {
  for (const IsaModel& model : kIsaModels) {
    Record r = Describe(model, kDirectPortCode);
    const char* name = model.model_text;
    EXPECT_EQ(r->BusType, brelix::kBusIsa) << name;
    EXPECT_EQ(r->BaseAddressLowest, 0x1E0) << name;
    EXPECT_EQ(r->BaseAddressHighest, 0x3F0) << name;
    EXPECT_EQ(r->BaseAddressStep, 0x10) << name;
    // The preset address is one the dialog lists.
    EXPECT_GE(r->BaseAddressDefault, r->BaseAddressLowest) << name;
    EXPECT_LE(r->BaseAddressDefault, r->BaseAddressHighest) << name;
    EXPECT_EQ((r->BaseAddressDefault - r->BaseAddressLowest) % r->BaseAddressStep, 0) << name;
    EXPECT_FALSE(IsReservedBlock(r->BaseAddressDefault)) << name;
    // Offered interrupts rise, and the preset position is IRQ 5 wherever one is offered.
    std::vector<uint16_t> offered;
    for (uint16_t irq : r->IrqChoices) {
      if (irq != 0) offered.push_back(irq);
    }
    for (size_t i = 1; i < offered.size(); ++i) EXPECT_LT(offered[i - 1], offered[i]) << name;
    for (uint16_t irq : offered) EXPECT_LE(irq, 15) << name;
    if (offered.empty()) {
      EXPECT_EQ(r->DefaultIrqPos, 0) << name;
    } else {
      ASSERT_LT(r->DefaultIrqPos, offered.size()) << name;
      EXPECT_EQ(offered[r->DefaultIrqPos], 5) << name;
    }
    EXPECT_EQ(r->IdNumberLowest, 0u) << name;
  }
}

TEST(IsaInvariants, VersionCodeChangesOnlyTheThreeFields) {
  for (const IsaModel& model : kIsaModels) {
    Record reference = Describe(model, kDirectPortCode);
    ClearVersionFields(*reference);
    for (uint32_t code : AllCodes()) {
      Record r = Describe(model, code);
      const VersionFields expected = ExpectedVersionFields(model, code);
      EXPECT_EQ(r->FoundBySearch, expected.found_by_search) << model.model_text << " code " << code;
      EXPECT_EQ(r->UserResources, expected.user_resources) << model.model_text << " code " << code;
      EXPECT_EQ(r->DialogId, expected.dialog_id) << model.model_text << " code " << code;
      if (!model.switches_on_version) {
        Record fixed = Describe(model, kDirectPortCode);
        EXPECT_TRUE(SameBytes(*r, *fixed)) << model.model_text << " code " << code;
      }
      ClearVersionFields(*r);
      EXPECT_TRUE(SameBytes(*r, *reference)) << model.model_text << " code " << code;
    }
  }
}

// The H and L models of a family differ only in their model text and A/D range table.
TEST(IsaInvariants, HighAndLowGainTwinsDifferOnlyInTextAndRanges) {
  const char* kTwins[][2] = {{"NV-502H", "NV-502L"}, {"NV-503H", "NV-503L"},
                             {"NV-504H", "NV-504L"}, {"NV-601H", "NV-601L"}};
  for (auto& twin : kTwins) {
    for (uint32_t code : {kDirectPortCode, kPlugAndPlayCode, 0u}) {
      Record high = Describe(*ModelNamed(twin[0]), code);
      Record low = Describe(*ModelNamed(twin[1]), code);
      EXPECT_NE(0, std::memcmp(high->InputRanges, low->InputRanges, sizeof(high->InputRanges)))
          << twin[0];
      std::memset(high->ModelText, 0, sizeof(high->ModelText));
      std::memset(low->ModelText, 0, sizeof(low->ModelText));
      std::memset(high->InputRanges, 0, sizeof(high->InputRanges));
      std::memset(low->InputRanges, 0, sizeof(low->InputRanges));
      EXPECT_TRUE(SameBytes(*high, *low)) << twin[0] << " code " << code;
    }
  }
}

TEST(IsaInvariants, AnalogInputBlockFollowsTheModelsInputs) {
  for (const IsaModel& model : kIsaModels) {
    Record r = Describe(model, kPlugAndPlayCode);
    const char* name = model.model_text;
    if (r->HasAnalogInput != 0) {
      EXPECT_EQ(r->ModeList[0], 4u) << name;
      EXPECT_EQ(r->ModeList[1], 512u) << name;
      EXPECT_EQ(r->ModeList[2], 0u) << name;
      EXPECT_EQ(r->ModeSelectRule, 0u) << name;
      EXPECT_EQ(r->SecondRateMax, r->RateMax) << name;
      EXPECT_EQ(r->InputRanges[0][0].Offered, 1u) << name;
      EXPECT_GT(r->InputChannels[0], 0u) << name;
    } else {
      EXPECT_EQ(r->ModeList[0], 0u) << name;
      EXPECT_EQ(r->ModeSelectRule, 3u) << name;
      EXPECT_EQ(r->AcquisitionModes, 0u) << name;
      EXPECT_EQ(r->RateMax, 0.0) << name;
      EXPECT_EQ(r->FeatureFlags[3] + r->FeatureFlags[4] + r->FeatureFlags[5], 0u) << name;
    }
  }
  // NV-602 keeps sixteen differential channels that the dialog never offers.
  Record nv602 = Describe(*ModelNamed("NV-602"), kDirectPortCode);
  EXPECT_EQ(nv602->InputChannels[1], 16u);
  EXPECT_EQ(nv602->FeatureFlags[brelix::kFeatureDifferential], 0u);
  // NV-506 offers the differential configuration with no channel in it.
  Record nv506 = Describe(*ModelNamed("NV-506"), kDirectPortCode);
  EXPECT_EQ(nv506->FeatureFlags[brelix::kFeatureDifferential], 1u);
  EXPECT_EQ(nv506->InputChannels[1], 0u);
}

// Port groups exist for input and output alike, group by group from 0; plain-port boards set
// both word flags whatever their counts.
TEST(IsaInvariants, PortFlagsMatchThePortLayout) {
  for (const IsaModel& model : kIsaModels) {
    Record r = Describe(model, kDirectPortCode);
    const char* name = model.model_text;
    EXPECT_EQ(0, std::memcmp(r->DiPortFlags, r->DoPortFlags, sizeof(r->DiPortFlags))) << name;
    EXPECT_EQ(r->DiPortFlags[1] + r->DiPortFlags[2], 0u) << name;
    if (r->PortGroupMode == 2) {
      EXPECT_EQ(r->DiPortFlags[0], 0u) << name;
      EXPECT_EQ(r->DiPorts + r->DoPorts, 0u) << name;
      EXPECT_EQ(r->PortBits, 8u) << name;
      bool seen_gap = false;
      for (uint32_t g = 0; g < brelix::kBoardPortGroups; ++g) {
        const uint32_t a = r->DiPortFlags[brelix::GroupPortFlagIndex(g, 0)];
        EXPECT_EQ(r->DiPortFlags[brelix::GroupPortFlagIndex(g, 1)], a) << name << " group " << g;
        EXPECT_EQ(r->DiPortFlags[brelix::GroupPortFlagIndex(g, 2)], a) << name << " group " << g;
        if (a == 0) seen_gap = true;
        EXPECT_FALSE(seen_gap && a != 0) << name << " group " << g;
      }
    } else {
      for (uint32_t e = 3; e < brelix::kPortFlagCount; ++e) EXPECT_EQ(r->DiPortFlags[e], 0u) << name;
      const bool has_ports = r->DiPorts + r->DoPorts != 0;
      EXPECT_EQ(r->DiPortFlags[0], has_ports ? 1u : 0u) << name;
    }
  }
  Record nv605 = Describe(*ModelNamed("NV-605"), kDirectPortCode);
  EXPECT_EQ(nv605->DoPorts, 0u);
  EXPECT_EQ(nv605->DoPortFlags[0], 1u);
  Record nv606 = Describe(*ModelNamed("NV-606"), kDirectPortCode);
  EXPECT_EQ(nv606->DiPorts, 0u);
  EXPECT_EQ(nv606->DiPortFlags[0], 1u);
}

// The catalogue build places every registered ISA model at its index, and NV-607 nowhere.
TEST(IsaInvariants, CatalogueHoldsTheIsaModelsAtTheirIndexes) {
  brelix::BuildBoardCatalogueWithCode(kPlugAndPlayCode);
  for (const IsaModel& model : kIsaModels) {
    if (model.index == kSpareIndex) continue;
    EXPECT_STREQ(brelix::BoardCatalogue[model.index].ModelText, model.model_text);
  }
  for (uint32_t index = 0; index < brelix::kBoardCount; ++index) {
    EXPECT_STRNE(brelix::BoardCatalogue[index].ModelText, "NV-607") << index;
  }
  for (const brelix::CatalogueModel& entry : brelix::kCatalogueModels) {
    EXPECT_NE(entry.describe, brelix::DescribeBoard_NV_607);
  }
  brelix::FreeBoardLibraries();
}

}  // namespace
}  // namespace isa_test
