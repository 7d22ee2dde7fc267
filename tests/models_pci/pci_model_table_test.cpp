// One row per PCI model, written down from the model descriptions' data sheets, of the fields
// most likely to be mistyped. Range tables are named by number (input table n, output table
// letter) and compared with what the shared table writer produces for that table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "catalogue/board_description.h"
#include "catalogue/range_tables.h"
#include "pci_test_records.h"

namespace {

using brelix::BoardDescription;
using pci_test::kUnregistered;

constexpr int kNoInput = 0;
constexpr char kNoOutput = '-';

struct Fingerprint {
  uint32_t index;
  const char* model;
  uint32_t library;
  uint32_t single_ended, differential;
  uint32_t adc_codes;
  double rate_max;
  int input_table;  // n of "AI-n", kNoInput for none
  uint32_t output_channels, dac_codes;
  char output_table;  // letter of "AO-x", kNoOutput for none
  uint32_t di_ports, do_ports, groups, port_bits, group_mode;
  uint32_t dialog;
  bool expansion_entry;
  const char* version;
  const char* manual;
};

// clang-format off
const Fingerprint kRows[] = {
  // idx  model                   lib SE  DIF  ADC     rate max  AI  AO  DAC    AO   DI DO G  bits mode dialog exp   version manual
  {0,  "NV-101L",                 1,  32, 16, 4096,  100000.0, 2,  0,  0,     '-', 1, 1, 0, 16, 0, 10502, true,  "3.0",  "NV101HW.PDF"},
  {1,  "NV-101H",                 1,  32, 16, 4096,  110000.0, 1,  0,  0,     '-', 1, 1, 0, 16, 0, 10502, true,  "3.0",  "NV101HW.PDF"},
  {2,  "NV-102L",                 2,  32, 16, 4096,  110000.0, 4,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {3,  "NV-102H",                 2,  32, 16, 4096,  110000.0, 3,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {4,  "NV-103",                  3,  32, 16, 65536, 100000.0, 2,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {5,  "NV-103F",                 3,  32, 16, 65536, 333333.0, 2,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {6,  "NV-105L, NV-105L/8K",     4,  32, 16, 4096,  333000.0, 4,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {7,  "NV-105H",                 4,  32, 16, 4096,  333000.0, 3,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {8,  "NV-104L, NV-104L/NDA",    4,  16, 8,  4096,  333000.0, 4,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {9,  "NV-104H, NV-104H/NDA",    4,  16, 8,  4096,  333000.0, 3,  2,  4096,  'A', 1, 1, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {10, "NV-351",                  6,  0,  0,  0,     0.0,      0,  4,  16384, 'B', 1, 1, 0, 16, 0, 10504, false, "2.01", "KodraHw.PDF"},
  {11, "NV-352",                  6,  0,  0,  0,     0.0,      0,  8,  16384, 'B', 1, 1, 0, 16, 0, 10504, false, "2.01", "KodraHw.PDF"},
  {12, "NV-353",                  6,  0,  0,  0,     0.0,      0,  16, 16384, 'B', 1, 1, 0, 16, 0, 10504, false, "2.01", "KodraHw.PDF"},
  {13, "NV-306",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 0, 0, 1, 8,  2, 10506, false, "2.01", "KodraHw.PDF"},
  {14, "NV-305",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 0, 0, 2, 8,  2, 10506, false, "2.01", "KodraHw.PDF"},
  {15, "NV-304",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 2, 2, 1, 8,  2, 10506, false, "2.01", "KodraHw.PDF"},
  {16, "NV-303",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 4, 4, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {17, "NV-302",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 0, 0, 4, 8,  2, 10506, false, "2.01", "KodraHw.PDF"},
  {18, "NV-301",                  7,  0,  0,  0,     0.0,      0,  0,  0,     '-', 0, 0, 6, 8,  2, 10506, true,  "2.01", "KodraHw.PDF"},
  {19, "NV-204",                  5,  0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {20, "NV-203",                  5,  0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 16, 0, 10503, true,  "2.01", "KodraHw.PDF"},
  {21, "NV-201",                  5,  0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 16, 0, 10503, true,  "2.01", "KodraHw.PDF"},
  {22, "NV-202",                  5,  0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 16, 0, 10503, true,  "2.01", "KodraHw.PDF"},
  {23, "NV-205",                  8,  0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 16, 0, 10503, false, "2.01", "KodraHw.PDF"},
  {24, "NV-409",                  9,  32, 16, 4096,  10000.0,  5,  0,  4096,  'A', 0, 0, 0, 16, 0, 10501, true,  "2.01", "KodraHw.PDF"},
  {25, "NV-402",                  10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 8, 0, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {26, "NV-403",                  10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 0, 8, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {27, "NV-401",                  10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 4, 4, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {28, "NV-404",                  10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {31, "NV-407",                  10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 4, 4, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {32, "NV-408",                  11, 0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {kUnregistered, "NV-405",       10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
  {kUnregistered, "NV-406",       10, 0,  0,  0,     0.0,      0,  0,  0,     '-', 1, 1, 0, 8,  0, 10503, true,  "2.01", "KodraHw.PDF"},
};
// clang-format on

// Group ports that exist for input (entry 3 + 3g + p set).
uint32_t GroupPortCount(const BoardDescription& record) {
  uint32_t count = 0;
  for (uint32_t entry = 3; entry < brelix::kPortFlagCount; ++entry) count += record.DiPortFlags[entry];
  return count;
}

// A record holding only the named range tables, as the shared writer fills them.
std::unique_ptr<BoardDescription> ReferenceTables(int input_table, char output_table) {
  auto reference = std::make_unique<BoardDescription>();
  std::memset(reference.get(), 0, sizeof(BoardDescription));
  if (input_table != kNoInput) {
    brelix::WriteInputTable(reference.get(), static_cast<brelix::InputRangeTable>(input_table));
  }
  if (output_table != kNoOutput) {
    brelix::WriteOutputTable(reference.get(),
                             static_cast<brelix::OutputRangeTable>(output_table - 'A' + 1));
  }
  return reference;
}

class PciModelTable : public ::testing::TestWithParam<Fingerprint> {};

TEST_P(PciModelTable, MatchesTheModelSheet) {
  const Fingerprint& row = GetParam();
  const BoardDescription& record = pci_test::Record(row.index, row.model);
  EXPECT_STREQ(record.ModelText, row.model);
  EXPECT_EQ(record.BusType, brelix::kBusPci);
  EXPECT_EQ(record.LibraryIndex, row.library);
  EXPECT_EQ(record.InputChannels[0], row.single_ended);
  EXPECT_EQ(record.InputChannels[1], row.differential);
  EXPECT_EQ(record.InputChannels[2], 0u);
  EXPECT_EQ(record.AdcCodes, row.adc_codes);
  EXPECT_EQ(record.RateMax, row.rate_max);
  EXPECT_EQ(record.OutputChannels, row.output_channels);
  EXPECT_EQ(record.DacCodes, row.dac_codes);
  EXPECT_EQ(record.DiPorts, row.di_ports);
  EXPECT_EQ(record.DoPorts, row.do_ports);
  EXPECT_EQ(GroupPortCount(record), 3 * row.groups);
  EXPECT_EQ(record.PortBits, row.port_bits);
  EXPECT_EQ(record.PortGroupMode, row.group_mode);
  EXPECT_EQ(record.DialogId, row.dialog);
  EXPECT_EQ(record.ExpansionEnabled, row.expansion_entry ? 1u : 0u);
  EXPECT_EQ(record.ExpansionTable[0].Present, row.expansion_entry ? 1u : 0u);
  EXPECT_STREQ(record.LibraryVersionText, row.version);
  EXPECT_STREQ(record.ManualFile, row.manual);

  auto reference = ReferenceTables(row.input_table, row.output_table);
  EXPECT_EQ(std::memcmp(record.InputRanges, reference->InputRanges, sizeof(record.InputRanges)), 0)
      << "input ranges are not those of table " << row.input_table;
  EXPECT_EQ(std::memcmp(record.OutputRanges, reference->OutputRanges, sizeof(record.OutputRanges)),
            0)
      << "output ranges are not those of table " << row.output_table;
}

INSTANTIATE_TEST_SUITE_P(AllModels, PciModelTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return pci_test::TestNameOf(info.param.model); });

// No PCI record of the catalogue escapes the table.
TEST(PciModelTableCoverage, EveryPciRecordOfTheCatalogueHasARow) {
  for (uint32_t index = 0; index < brelix::kBoardCount; ++index) {
    if (pci_test::CatalogueRecord(index).BusType != brelix::kBusPci) continue;
    bool found = false;
    for (const Fingerprint& row : kRows) found = found || row.index == index;
    EXPECT_TRUE(found) << "catalogue index " << index;
  }
}

}  // namespace
