// The shared range tables, checked by their rules and by the code sequences that are easy to mistype.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/range_tables.h"

namespace brelix {
namespace {

std::unique_ptr<BoardDescription> WithInputTable(InputRangeTable table) {
  auto record = std::make_unique<BoardDescription>();
  WriteInputTable(record.get(), table);
  return record;
}

std::unique_ptr<BoardDescription> WithOutputTable(OutputRangeTable table) {
  auto record = std::make_unique<BoardDescription>();
  WriteOutputTable(record.get(), table);
  return record;
}

uint32_t RowsOf(const RangeTableEntry* rows) {
  uint32_t count = 0;
  while (count < kRangeRows && rows[count].High != 0.0) ++count;
  return count;
}

TEST(InputTables, RowsFollowGainOfferedAndUnitRules) {
  for (uint32_t id = 1; id <= kInputRangeTableCount; ++id) {
    auto record = WithInputTable(static_cast<InputRangeTable>(id));
    uint32_t sets = 0;
    for (uint32_t s = 0; s < kInputRangeSets; ++s) {
      const RangeTableEntry* rows = record->InputRanges[s];
      uint32_t count = RowsOf(rows);
      const std::string where = "AI-" + std::to_string(id) + " set " + std::to_string(s);
      if (count == 0) {
        for (uint32_t r = 0; r < kRangeRows; ++r) {
          EXPECT_EQ(rows[r].Low, 0.0) << where;
          EXPECT_EQ(rows[r].UnitText, nullptr) << where;
        }
        continue;
      }
      EXPECT_EQ(s, sets) << where << ": sets follow each other";
      ++sets;
      EXPECT_GE(count, 4u) << where;
      EXPECT_LE(count, 7u) << where;
      for (uint32_t r = 0; r < count; ++r) {
        EXPECT_EQ(rows[r].Offered, r == 0 ? 1u : 0u) << where << " row " << r;
        EXPECT_DOUBLE_EQ(rows[r].Gain, (rows[0].High - rows[0].Low) / (rows[r].High - rows[r].Low))
            << where << " row " << r;
        EXPECT_STREQ(rows[r].UnitText, "V") << where;
        EXPECT_TRUE(rows[r].Low == 0.0 || rows[r].Low == -rows[r].High) << where << " row " << r;
      }
      for (uint32_t r = count; r < kRangeRows; ++r) EXPECT_EQ(rows[r].UnitText, nullptr) << where;
    }
    EXPECT_GE(sets, 1u);
    EXPECT_LE(sets, 3u);
  }
}

std::vector<double> CodesOf(const BoardDescription& record, uint32_t set) {
  std::vector<double> codes;
  for (uint32_t r = 0; r < RowsOf(record.InputRanges[set]); ++r) {
    codes.push_back(record.InputRanges[set][r].BoardCode);
  }
  return codes;
}

TEST(InputTables, BoardCodesAreTakenFromTheRows) {
  EXPECT_EQ(CodesOf(*WithInputTable(InputRangeTable::AI_10), 0),
            (std::vector<double>{0, 9, 1, 10, 2, 11, 3}));
  EXPECT_EQ(CodesOf(*WithInputTable(InputRangeTable::AI_12), 0),
            (std::vector<double>{0, 16, 32, 48, 144, 160, 176}));
  auto ai3 = WithInputTable(InputRangeTable::AI_3);
  auto ai4 = WithInputTable(InputRangeTable::AI_4);
  for (uint32_t s = 0; s < 3; ++s) {
    for (uint32_t r = 0; r < 4; ++r) {
      EXPECT_EQ(CodesOf(*ai3, s)[r], 16 + 4 * s + r);
      EXPECT_EQ(CodesOf(*ai4, s)[r], 4 * s + r);
    }
  }
  // The three-set tables offer the 5 V, the 10 V and the 0 to 10 V range, in set order.
  for (auto* record : {ai3.get(), ai4.get()}) {
    EXPECT_EQ(record->InputRanges[0][0].High, 5.0);
    EXPECT_EQ(record->InputRanges[1][0].High, 10.0);
    EXPECT_EQ(record->InputRanges[2][0].Low, 0.0);
    EXPECT_EQ(record->InputRanges[2][0].High, 10.0);
  }
}

struct OutputCase {
  OutputRangeTable table;
  std::vector<double> highs;
  std::vector<std::string> units;
};

TEST(OutputTables, RowsUnitsAndEndOfList) {
  const std::vector<std::string> v2 = {"V", "V"}, v4 = {"V", "V", "V", "V"};
  const OutputCase cases[] = {
      {OutputRangeTable::AO_A, {10, 5}, v2},
      {OutputRangeTable::AO_B, {10, 5, 10, 5, 20, 20}, {"V", "V", "V", "V", "mA", "mA"}},
      {OutputRangeTable::AO_C, {10, 5, 10, 5}, v4},
      {OutputRangeTable::AO_D, {10, 5}, v2},
      {OutputRangeTable::AO_E, {5, 10}, v2},
      {OutputRangeTable::AO_F, {5, 10, 5, 10}, v4},
      {OutputRangeTable::AO_G, {10, 5, 10, 5, 0.02, 0.02}, {"V", "V", "V", "V", "A", "A"}},
  };
  for (const OutputCase& c : cases) {
    auto record = WithOutputTable(c.table);
    const std::string where = "AO table " + std::to_string(static_cast<uint32_t>(c.table));
    ASSERT_EQ(RowsOf(record->OutputRanges), c.highs.size()) << where;
    for (uint32_t r = 0; r < c.highs.size(); ++r) {
      const RangeTableEntry& row = record->OutputRanges[r];
      EXPECT_EQ(row.High, c.highs[r]) << where << " row " << r;
      EXPECT_EQ(row.UnitText, c.units[r]) << where << " row " << r;
      EXPECT_EQ(row.BoardCode + row.Gain + row.Offered, 0.0) << where << " row " << r;
    }
  }
  auto g = WithOutputTable(OutputRangeTable::AO_G);
  EXPECT_EQ(g->OutputRanges[5].Low, 0.004);
  auto b = WithOutputTable(OutputRangeTable::AO_B);
  EXPECT_EQ(b->OutputRanges[5].Low, 4.0);
  EXPECT_EQ(b->OutputRanges[0].Low, -10.0);
}

TEST(RangeTables, UnknownIdsWriteEmptyTables) {
  auto record = std::make_unique<BoardDescription>();
  WriteInputTable(record.get(), InputRangeTable::AI_5);
  WriteInputTable(record.get(), static_cast<InputRangeTable>(0));
  EXPECT_EQ(record->InputRanges[0][0].High, 0.0);
  WriteOutputTable(record.get(), static_cast<OutputRangeTable>(99));
  EXPECT_EQ(record->OutputRanges[0].High, 0.0);
  WriteInputTable(nullptr, InputRangeTable::AI_1);
}

}  // namespace
}  // namespace brelix
