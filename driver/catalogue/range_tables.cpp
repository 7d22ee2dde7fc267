#include "catalogue/range_tables.h"

#include <cstring>

namespace brelix {

namespace {

constexpr const char kVolt[] = "V";
constexpr const char kMilliAmpere[] = "mA";
constexpr const char kAmpere[] = "A";

struct InputRow {
  double low, high, code, gain;
};
struct InputSet {
  const InputRow* rows;
  uint32_t count;
};
struct InputTable {
  InputSet sets[3];
  uint32_t set_count;
};

template <size_t N>
constexpr InputSet Set(const InputRow (&rows)[N]) { return {rows, static_cast<uint32_t>(N)}; }

// Input sets. Row 0 of every set is the one the dialog offers; Gain = span(row 0) / span(row).
constexpr InputRow kBipolar10Code16[] = {
    {-10, 10, 16, 1}, {-1, 1, 17, 10}, {-0.1, 0.1, 18, 100}, {-0.01, 0.01, 19, 1000}};
constexpr InputRow kBipolar10Binary[] = {
    {-10, 10, 0, 1}, {-5, 5, 1, 2}, {-2.5, 2.5, 2, 4}, {-1.25, 1.25, 3, 8}};
constexpr InputRow kHighGain5Code16[] = {
    {-5, 5, 16, 1}, {-0.5, 0.5, 17, 10}, {-0.05, 0.05, 18, 100}, {-0.005, 0.005, 19, 1000}};
constexpr InputRow kHighGain10Code20[] = {
    {-10, 10, 20, 1}, {-1, 1, 21, 10}, {-0.1, 0.1, 22, 100}, {-0.01, 0.01, 23, 1000}};
constexpr InputRow kHighGainUni10Code24[] = {
    {0, 10, 24, 1}, {0, 1, 25, 10}, {0, 0.1, 26, 100}, {0, 0.01, 27, 1000}};
constexpr InputRow kBipolar5Binary[] = {
    {-5, 5, 0, 1}, {-2.5, 2.5, 1, 2}, {-1.25, 1.25, 2, 4}, {-0.625, 0.625, 3, 8}};
constexpr InputRow kBipolar10Code4[] = {
    {-10, 10, 4, 1}, {-5, 5, 5, 2}, {-2.5, 2.5, 6, 4}, {-1.25, 1.25, 7, 8}};
constexpr InputRow kUnipolar10Code8[] = {
    {0, 10, 8, 1}, {0, 5, 9, 2}, {0, 2.5, 10, 4}, {0, 1.25, 11, 8}};
constexpr InputRow kBipolar10FiveRows[] = {
    {-10, 10, 0, 1}, {-5, 5, 1, 2}, {-2.5, 2.5, 2, 4}, {-1.25, 1.25, 3, 8}, {-0.625, 0.625, 4, 16}};
constexpr InputRow kBipolar5FiveRows[] = {{-5, 5, 0, 1},         {-2.5, 2.5, 1, 2},
                                          {-1.25, 1.25, 2, 4},   {-0.625, 0.625, 3, 8},
                                          {-0.3125, 0.3125, 4, 16}};
constexpr InputRow kHighGain5Binary[] = {
    {-5, 5, 0, 1}, {-0.5, 0.5, 1, 10}, {-0.05, 0.05, 2, 100}, {-0.005, 0.005, 3, 1000}};
constexpr InputRow kMixedGain5[] = {{-5, 5, 0, 1},         {-1, 1, 9, 5},
                                    {-0.5, 0.5, 1, 10},    {-0.1, 0.1, 10, 50},
                                    {-0.05, 0.05, 2, 100}, {-0.01, 0.01, 11, 500},
                                    {-0.005, 0.005, 3, 1000}};
constexpr InputRow kHighGainUni10Code4[] = {
    {0, 10, 4, 1}, {0, 1, 5, 10}, {0, 0.1, 6, 100}, {0, 0.01, 7, 1000}};
constexpr InputRow kUnipolar10Code4[] = {
    {0, 10, 4, 1}, {0, 5, 5, 2}, {0, 2.5, 6, 4}, {0, 1.25, 7, 8}};
constexpr InputRow kMixedGain5Code16[] = {{-5, 5, 0, 1},          {-0.5, 0.5, 16, 10},
                                          {-0.05, 0.05, 32, 100}, {-0.005, 0.005, 48, 1000},
                                          {-1, 1, 144, 5},        {-0.1, 0.1, 160, 50},
                                          {-0.01, 0.01, 176, 500}};
constexpr InputRow kHighGainUni10Code16[] = {
    {0, 10, 0, 1}, {0, 1, 16, 10}, {0, 0.1, 32, 100}, {0, 0.01, 48, 1000}};
constexpr InputRow kBipolar5Code16[] = {
    {-5, 5, 0, 1}, {-2.5, 2.5, 16, 2}, {-1.25, 1.25, 32, 4}, {-0.625, 0.625, 48, 8}};
constexpr InputRow kUnipolar10Code16[] = {
    {0, 10, 0, 1}, {0, 5, 16, 2}, {0, 2.5, 32, 4}, {0, 1.25, 48, 8}};

// Indexed by InputRangeTable - 1.
const InputTable kInputTables[kInputRangeTableCount] = {
    {{Set(kBipolar10Code16)}, 1},                                                    // AI-1
    {{Set(kBipolar10Binary)}, 1},                                                    // AI-2
    {{Set(kHighGain5Code16), Set(kHighGain10Code20), Set(kHighGainUni10Code24)}, 3}, // AI-3
    {{Set(kBipolar5Binary), Set(kBipolar10Code4), Set(kUnipolar10Code8)}, 3},        // AI-4
    {{Set(kBipolar10FiveRows)}, 1},                                                  // AI-5
    {{Set(kBipolar5FiveRows)}, 1},                                                   // AI-6
    {{Set(kBipolar5FiveRows), Set(kBipolar10FiveRows)}, 2},                          // AI-7
    {{Set(kHighGain5Binary)}, 1},                                                    // AI-8
    {{Set(kBipolar5Binary)}, 1},                                                     // AI-9
    {{Set(kMixedGain5), Set(kHighGainUni10Code4)}, 2},                               // AI-10
    {{Set(kBipolar5Binary), Set(kUnipolar10Code4)}, 2},                              // AI-11
    {{Set(kMixedGain5Code16), Set(kHighGainUni10Code16)}, 2},                        // AI-12
    {{Set(kBipolar5Code16), Set(kUnipolar10Code16)}, 2},                             // AI-13
};

struct OutputRow {
  double low, high;
  const char* unit;
};
struct OutputTable {
  const OutputRow* rows;
  uint32_t count;
};
template <size_t N>
constexpr OutputTable Rows(const OutputRow (&rows)[N]) { return {rows, static_cast<uint32_t>(N)}; }

constexpr OutputRow kAoA[] = {{-10, 10, kVolt}, {-5, 5, kVolt}};
constexpr OutputRow kAoB[] = {{-10, 10, kVolt}, {-5, 5, kVolt},       {0, 10, kVolt},
                              {0, 5, kVolt},    {0, 20, kMilliAmpere}, {4, 20, kMilliAmpere}};
constexpr OutputRow kAoC[] = {{-10, 10, kVolt}, {-5, 5, kVolt}, {0, 10, kVolt}, {0, 5, kVolt}};
constexpr OutputRow kAoD[] = {{0, 10, kVolt}, {0, 5, kVolt}};
constexpr OutputRow kAoE[] = {{0, 5, kVolt}, {0, 10, kVolt}};
constexpr OutputRow kAoF[] = {{-5, 5, kVolt}, {-10, 10, kVolt}, {0, 5, kVolt}, {0, 10, kVolt}};
constexpr OutputRow kAoG[] = {{-10, 10, kVolt}, {-5, 5, kVolt},   {0, 10, kVolt},
                              {0, 5, kVolt},    {0, 0.02, kAmpere}, {0.004, 0.02, kAmpere}};

// Indexed by OutputRangeTable - 1.
const OutputTable kOutputTables[kOutputRangeTableCount] = {
    Rows(kAoA), Rows(kAoB), Rows(kAoC), Rows(kAoD), Rows(kAoE), Rows(kAoF), Rows(kAoG)};

}  // namespace

void WriteInputTable(BoardDescription* record, InputRangeTable table) {
  if (record == nullptr) return;
  std::memset(record->InputRanges, 0, sizeof(record->InputRanges));
  uint32_t id = static_cast<uint32_t>(table);
  if (id < 1 || id > kInputRangeTableCount) return;
  const InputTable& source = kInputTables[id - 1];
  for (uint32_t s = 0; s < source.set_count; ++s) {
    for (uint32_t r = 0; r < source.sets[s].count; ++r) {
      const InputRow& row = source.sets[s].rows[r];
      record->InputRanges[s][r] = {row.low, row.high, row.code, kVolt, r == 0 ? 1u : 0u, row.gain};
    }
  }
}

void WriteOutputTable(BoardDescription* record, OutputRangeTable table) {
  if (record == nullptr) return;
  std::memset(record->OutputRanges, 0, sizeof(record->OutputRanges));
  uint32_t id = static_cast<uint32_t>(table);
  if (id < 1 || id > kOutputRangeTableCount) return;
  const OutputTable& source = kOutputTables[id - 1];
  for (uint32_t r = 0; r < source.count; ++r) {
    record->OutputRanges[r] = {source.rows[r].low, source.rows[r].high, 0.0, source.rows[r].unit,
                               0u, 0.0};
  }
}

}  // namespace brelix
