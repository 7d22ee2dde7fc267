// One row per ISA model with the fields most likely to be mistyped, transcribed from the board
// tables by hand (not generated from the descriptions), checked under one code of each Windows
// class.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "catalogue/config_dialog_procs.h"
#include "catalogue/range_tables.h"
#include "isa_test_support.h"

namespace isa_test {
namespace {

using brelix::InputRangeTable;
using brelix::OutputRangeTable;

using Irqs = std::array<uint16_t, 10>;
constexpr Irqs k3To11 = {3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
constexpr Irqs k3To12 = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr Irqs k3To14 = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14};
constexpr Irqs k2To7 = {0, 0, 2, 3, 4, 5, 6, 7, 0, 0};
constexpr Irqs kNone = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr InputRangeTable kNoAI = static_cast<InputRangeTable>(0);
constexpr OutputRangeTable kNoAO = static_cast<OutputRangeTable>(0);

struct Fingerprint {
  const char* model;
  uint32_t index;
  uint32_t library;
  uint16_t base_default;
  Irqs irqs;
  uint16_t irq_pos;
  uint32_t id_highest;
  uint32_t single_ended, differential;
  uint32_t offers_se, offers_diff;
  uint32_t adc_codes;
  double rate_max;
  InputRangeTable ai;
  uint32_t dac_channels, dac_codes;
  OutputRangeTable ao;
  uint32_t di_ports, do_ports, port_bits, groups;
  const char* manual;
  const char* check;
  bool expansion;
};

// clang-format off
const Fingerprint kRows[] = {
  // model     idx lib base   irqs   pos id  SE DIF oSE oDI  ADC    rate     AI                    DAC codes  AO                      DI DO bits grp manual         check           exp
  {"NV-506",    33, 12, 0x220, k3To11, 2, 10,  8,  0, 1, 1,  4096,  30000.0, InputRangeTable::AI_6,  1, 4096,  OutputRangeTable::AO_D, 1, 1, 16, 0, "A.PDF",       "A.PDF",        true},
  {"NV-611",    45, 15, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  8, 16384, OutputRangeTable::AO_G, 1, 1, 16, 0, "A.PDF",       "A.PDF",        false},
  {"NV-612",    46, 15, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                 16, 16384, OutputRangeTable::AO_G, 1, 1, 16, 0, "A.PDF",       "A.PDF",        false},
  {"Tubrin",    48, 17, 0x2C0, k3To12, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  6, 4096,  OutputRangeTable::AO_C, 1, 1, 16, 0, "A.PDF",       "A.PDF",        false},
  {"Tubrix",    49, 17, 0x2C0, k3To12, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  8, 4096,  OutputRangeTable::AO_C, 1, 1, 16, 0, "A.PDF",       "A.PDF",        false},
  {"NV-501",    50, 18, 0x220, k3To12, 2, 10, 16,  8, 1, 1,  4096,  62500.0, InputRangeTable::AI_7,  2, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-501.PDF",  "ResCheck.PDF", true},
  {"NV-502H",   51, 19, 0x220, k2To7,  3, 10, 16,  8, 1, 1,  4096,  45000.0, InputRangeTable::AI_8,  1, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-502.PDF",  "ResCheck.PDF", true},
  {"NV-502L",   52, 19, 0x220, k2To7,  3, 10, 16,  8, 1, 1,  4096,  45000.0, InputRangeTable::AI_9,  1, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-502.PDF",  "ResCheck.PDF", true},
  {"NV-503H",   53, 20, 0x220, k3To14, 2, 10, 16,  8, 1, 1,  4096, 125000.0, InputRangeTable::AI_10, 2, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-503.PDF",  "ResCheck.PDF", true},
  {"NV-503L",   54, 20, 0x220, k3To14, 2, 10, 16,  8, 1, 1,  4096, 125000.0, InputRangeTable::AI_11, 2, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-503.PDF",  "ResCheck.PDF", true},
  {"NV-504H",   55, 21, 0x220, k3To14, 2, 10, 16,  8, 1, 1,  4096, 125000.0, InputRangeTable::AI_10, 2, 4096,  OutputRangeTable::AO_F, 1, 1, 16, 0, "NV-504.PDF",  "ResCheck.PDF", true},
  {"NV-504L",   56, 21, 0x220, k3To14, 2, 10, 16,  8, 1, 1,  4096, 125000.0, InputRangeTable::AI_11, 2, 4096,  OutputRangeTable::AO_F, 1, 1, 16, 0, "NV-504.PDF",  "ResCheck.PDF", true},
  {"NV-505",    57, 22, 0x220, k3To14, 2, 10, 16,  8, 1, 1, 65536, 100000.0, InputRangeTable::AI_2,  2, 4096,  OutputRangeTable::AO_E, 1, 1, 16, 0, "NV-505.PDF",  "ResCheck.PDF", true},
  {"NV-602",    47, 16, 0x220, kNone,  0,  3, 32, 16, 1, 0,  4096,  10000.0, InputRangeTable::AI_5,  0, 0,     kNoAO,                  0, 0, 16, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-601H",   58, 23, 0x220, k3To14, 2,  3, 32, 16, 1, 1,  4096, 200000.0, InputRangeTable::AI_12, 0, 0,     kNoAO,                  0, 0, 16, 0, "PextoHw.PDF", "ResCheck.PDF", true},
  {"NV-601L",   59, 23, 0x220, k3To14, 2,  3, 32, 16, 1, 1,  4096, 200000.0, InputRangeTable::AI_13, 0, 0,     kNoAO,                  0, 0, 16, 0, "PextoHw.PDF", "ResCheck.PDF", true},
  {"NV-701",    38, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  0, 0,  8, 1, "KodraHw.PDF", "ResCheck.PDF", false},
  {"NV-702",    37, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  0, 0,  8, 2, "KodraHw.PDF", "ResCheck.PDF", false},
  {"NV-704",    35, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  0, 0,  8, 4, "KodraHw.PDF", "ResCheck.PDF", false},
  {"NV-705",    34, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  0, 0,  8, 6, "B.PDF",       "B.PDF",        true},
  {"NV-703",    36, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  4, 4,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-711",    39, 18, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  1, 1,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-712",    40, 13, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  1, 1, 16, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-603",    41, 14, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  4, 4,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-604",    42, 14, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  4, 4,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-605",    43, 14, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  8, 0,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-606",    44, 14, 0x220, k3To11, 2, 10,  0,  0, 0, 0,     0,      0.0, kNoAI,                  0, 0,     kNoAO,                  0, 8,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
  {"NV-607", kSpareIndex, 13, 0x220, k3To11, 2, 10, 0, 0, 0, 0, 0,    0.0, kNoAI,                  0, 0,     kNoAO,                  4, 4,  8, 0, "KodraHw.PDF", "ResCheck.PDF", true},
};
// clang-format on

bool InputRangesAre(const BoardDescription& record, InputRangeTable table) {
  Record expected(new BoardDescription());
  if (table != kNoAI) brelix::WriteInputTable(expected.get(), table);
  return std::memcmp(record.InputRanges, expected->InputRanges, sizeof(record.InputRanges)) == 0;
}

bool OutputRangesAre(const BoardDescription& record, OutputRangeTable table) {
  Record expected(new BoardDescription());
  if (table != kNoAO) brelix::WriteOutputTable(expected.get(), table);
  return std::memcmp(record.OutputRanges, expected->OutputRanges, sizeof(record.OutputRanges)) == 0;
}

uint32_t GroupsWithPorts(const BoardDescription& record) {
  uint32_t groups = 0;
  for (uint32_t g = 0; g < brelix::kBoardPortGroups; ++g) {
    if (record.DiPortFlags[brelix::GroupPortFlagIndex(g, 0)] != 0) groups = g + 1;
  }
  return groups;
}

TEST(IsaFingerprint, EveryModelHasARow) {
  EXPECT_EQ(std::size(kRows), std::size(kIsaModels));
  for (const IsaModel& model : kIsaModels) {
    bool found = false;
    for (const Fingerprint& row : kRows) found = found || std::strcmp(row.model, model.model_text) == 0;
    EXPECT_TRUE(found) << model.model_text;
  }
}

TEST(IsaFingerprint, RecordsMatchTheBoardTables) {
  for (const Fingerprint& row : kRows) {
    const IsaModel* model = ModelNamed(row.model);
    ASSERT_NE(model, nullptr) << row.model;
    EXPECT_EQ(model->index, row.index) << row.model;
    Record record = Describe(*model, kDirectPortCode);
    const BoardDescription& r = *record;
    EXPECT_STREQ(r.ModelText, row.model) << row.model;
    EXPECT_EQ(r.BusType, brelix::kBusIsa) << row.model;
    EXPECT_EQ(r.LibraryIndex, row.library) << row.model;
    EXPECT_EQ(r.BaseAddressDefault, row.base_default) << row.model;
    EXPECT_EQ(0, std::memcmp(r.IrqChoices, row.irqs.data(), sizeof(r.IrqChoices))) << row.model;
    EXPECT_EQ(r.DefaultIrqPos, row.irq_pos) << row.model;
    EXPECT_EQ(r.IdNumberLowest, 0u) << row.model;
    EXPECT_EQ(r.IdNumberHighest, row.id_highest) << row.model;
    EXPECT_EQ(r.InputChannels[0], row.single_ended) << row.model;
    EXPECT_EQ(r.InputChannels[1], row.differential) << row.model;
    EXPECT_EQ(r.InputChannels[2], 0u) << row.model;
    EXPECT_EQ(r.FeatureFlags[brelix::kFeatureSingleEnded], row.offers_se) << row.model;
    EXPECT_EQ(r.FeatureFlags[brelix::kFeatureDifferential], row.offers_diff) << row.model;
    EXPECT_EQ(r.FeatureFlags[brelix::kFeatureNonReferenced], 0u) << row.model;
    EXPECT_EQ(r.AdcCodes, row.adc_codes) << row.model;
    EXPECT_EQ(r.RateMax, row.rate_max) << row.model;
    EXPECT_TRUE(InputRangesAre(r, row.ai)) << row.model;
    EXPECT_EQ(r.OutputChannels, row.dac_channels) << row.model;
    EXPECT_EQ(r.HasAnalogOutput, row.dac_channels != 0 ? 1u : 0u) << row.model;
    EXPECT_EQ(r.FeatureFlags[brelix::kFeatureDaGroup], row.dac_channels != 0 ? 1u : 0u) << row.model;
    EXPECT_EQ(r.DacCodes, row.dac_codes) << row.model;
    EXPECT_TRUE(OutputRangesAre(r, row.ao)) << row.model;
    EXPECT_EQ(r.DiPorts, row.di_ports) << row.model;
    EXPECT_EQ(r.DoPorts, row.do_ports) << row.model;
    EXPECT_EQ(r.PortBits, row.port_bits) << row.model;
    EXPECT_EQ(GroupsWithPorts(r), row.groups) << row.model;
    EXPECT_EQ(r.PortGroupMode, row.groups != 0 ? 2u : 0u) << row.model;
    EXPECT_EQ(r.DialogProc, row.groups != 0 ? brelix::BoardConfigDioDlgProc : brelix::BoardConfigDlgProc) << row.model;
    EXPECT_STREQ(r.ManualFile, row.manual) << row.model;
    EXPECT_STREQ(r.CheckFile, row.check) << row.model;
    EXPECT_EQ(r.ExpansionEnabled, row.expansion ? 1u : 0u) << row.model;
    EXPECT_STREQ(r.ExpansionTable[0].Name, row.expansion ? "- - -" : "") << row.model;
    EXPECT_STREQ(r.LibraryVersionText, "2.01") << row.model;
    EXPECT_EQ(r.LibraryVersion, 513.0) << row.model;
  }
}

TEST(IsaFingerprint, DialogAndResourcesPerWindowsClass) {
  for (const IsaModel* model = std::begin(kIsaModels); model != std::end(kIsaModels); ++model) {
    const char* name = model->model_text;
    Record direct = Describe(*model, kDirectPortCode);
    Record pnp = Describe(*model, kPlugAndPlayCode);
    Record unknown = Describe(*model, 0);
    EXPECT_EQ(direct->DialogId, model->dialog_direct) << name;
    EXPECT_EQ(direct->FoundBySearch, 0u) << name;
    EXPECT_EQ(direct->UserResources, 1u) << name;
    EXPECT_EQ(pnp->DialogId, model->dialog_pnp) << name;
    EXPECT_EQ(pnp->FoundBySearch, model->switches_on_version ? 1u : 0u) << name;
    EXPECT_EQ(pnp->UserResources, model->switches_on_version ? 0u : 1u) << name;
    EXPECT_EQ(unknown->DialogId, model->switches_on_version ? 0u : model->dialog_direct) << name;
    EXPECT_EQ(unknown->FoundBySearch, 0u) << name;
    EXPECT_EQ(unknown->UserResources, model->switches_on_version ? 0u : 1u) << name;
  }
}

// Values later code depends on row by row: the D/A hooks convert by row number, the A/D hooks hand
// the board code over unchanged.
TEST(IsaFingerprint, RangeRowsTheHooksRelyOn) {
  Record nv611 = Describe(*ModelNamed("NV-611"), kDirectPortCode);
  EXPECT_EQ(nv611->OutputRanges[0].Low, -10.0);
  EXPECT_EQ(nv611->OutputRanges[1].High, 5.0);
  EXPECT_EQ(nv611->OutputRanges[2].Low, 0.0);
  EXPECT_EQ(nv611->OutputRanges[4].High, 0.02);
  EXPECT_EQ(nv611->OutputRanges[5].Low, 0.004);
  EXPECT_STREQ(nv611->OutputRanges[5].UnitText, "A");
  EXPECT_EQ(nv611->OutputRanges[6].High, 0.0);  // the list ends after six rows

  Record nv504 = Describe(*ModelNamed("NV-504H"), kDirectPortCode);
  EXPECT_EQ(nv504->OutputRanges[0].High, 5.0);   // AO-F begins with the 5 V range
  EXPECT_EQ(nv504->OutputRanges[0].Low, -5.0);
  EXPECT_EQ(nv504->InputRanges[0][1].BoardCode, 9.0);
  EXPECT_EQ(nv504->InputRanges[1][0].Low, 0.0);

  Record nv506 = Describe(*ModelNamed("NV-506"), kDirectPortCode);
  EXPECT_EQ(nv506->OutputRanges[0].High, 10.0);  // AO-D: 0..10 V first
  EXPECT_EQ(nv506->InputRanges[0][4].High, 0.3125);
  EXPECT_EQ(nv506->InputRanges[0][4].Gain, 16.0);
  EXPECT_EQ(nv506->InputRanges[1][0].High, 0.0);  // one set only

  Record nv601h = Describe(*ModelNamed("NV-601H"), kDirectPortCode);
  EXPECT_EQ(nv601h->InputRanges[0][4].BoardCode, 144.0);
  EXPECT_EQ(nv601h->InputRanges[0][6].BoardCode, 176.0);
  Record nv601l = Describe(*ModelNamed("NV-601L"), kDirectPortCode);
  EXPECT_EQ(nv601l->InputRanges[1][3].BoardCode, 48.0);
  EXPECT_EQ(nv601l->InputRanges[1][3].High, 1.25);
}

}  // namespace
}  // namespace isa_test
