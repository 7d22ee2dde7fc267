// Each PCI model's routine table against the board families' own lists of the models they serve
// (analog input, analog output, digital input and output, word and port variants). Every slot a
// family does not serve must hold the shared routine of slots 0-4 or the empty hook of its slot.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "binding/empty_hooks.h"
#include "binding/norvak_routines.h"
#include "catalogue/board_description.h"
#include "catalogue/models/pci_family_hooks.h"
#include "pci_test_records.h"

namespace {

using brelix::BoardDescription;
using pci_test::kUnregistered;

enum class Family { None, Gosta, Lumet, Morsk, Kodra, Trivel, Vostra, Halvo, Feldar, FeldarPort, Solvek };

struct FamilyRow {
  uint32_t index;
  const char* model;
  Family analog_input, analog_output, di_word, di_port, do_word, do_port;
};

using F = Family;
// clang-format off
const FamilyRow kFamilies[] = {
  // idx  model                    AI          AO          DI word     DI port        DO word     DO port
  {0,  "NV-101L",               F::Gosta,  F::None,   F::Gosta,  F::None,       F::Gosta,  F::None},
  {1,  "NV-101H",               F::Gosta,  F::None,   F::Gosta,  F::None,       F::Gosta,  F::None},
  {2,  "NV-102L",               F::Lumet,  F::Lumet,  F::Lumet,  F::None,       F::Lumet,  F::None},
  {3,  "NV-102H",               F::Lumet,  F::Lumet,  F::Lumet,  F::None,       F::Lumet,  F::None},
  {4,  "NV-103",                F::Morsk,  F::Morsk,  F::Morsk,  F::None,       F::Morsk,  F::None},
  {5,  "NV-103F",               F::Morsk,  F::Morsk,  F::Morsk,  F::None,       F::Morsk,  F::None},
  {6,  "NV-105L, NV-105L/8K",   F::Kodra,  F::Kodra,  F::Kodra,  F::None,       F::Kodra,  F::None},
  {7,  "NV-105H",               F::Kodra,  F::Kodra,  F::Kodra,  F::None,       F::Kodra,  F::None},
  {8,  "NV-104L, NV-104L/NDA",  F::Kodra,  F::Kodra,  F::Kodra,  F::None,       F::Kodra,  F::None},
  {9,  "NV-104H, NV-104H/NDA",  F::Kodra,  F::Kodra,  F::Kodra,  F::None,       F::Kodra,  F::None},
  {10, "NV-351",                F::None,   F::Vostra, F::Vostra, F::None,       F::Vostra, F::None},
  {11, "NV-352",                F::None,   F::Vostra, F::Vostra, F::None,       F::Vostra, F::None},
  {12, "NV-353",                F::None,   F::Vostra, F::Vostra, F::None,       F::Vostra, F::None},
  {13, "NV-306",                F::None,   F::None,   F::None,   F::FeldarPort, F::None,   F::FeldarPort},
  {14, "NV-305",                F::None,   F::None,   F::None,   F::FeldarPort, F::None,   F::FeldarPort},
  {15, "NV-304",                F::None,   F::None,   F::None,   F::FeldarPort, F::Feldar, F::FeldarPort},
  {16, "NV-303",                F::None,   F::None,   F::Feldar, F::Feldar,     F::Feldar, F::None},
  {17, "NV-302",                F::None,   F::None,   F::None,   F::FeldarPort, F::None,   F::FeldarPort},
  {18, "NV-301",                F::None,   F::None,   F::None,   F::FeldarPort, F::None,   F::FeldarPort},
  {19, "NV-204",                F::None,   F::None,   F::Halvo,  F::None,       F::Halvo,  F::None},
  {20, "NV-203",                F::None,   F::None,   F::Halvo,  F::None,       F::Halvo,  F::None},
  {21, "NV-201",                F::None,   F::None,   F::Halvo,  F::None,       F::Halvo,  F::None},
  {22, "NV-202",                F::None,   F::None,   F::Halvo,  F::None,       F::Halvo,  F::None},
  {23, "NV-205",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {24, "NV-409",                F::Trivel, F::Morsk,  F::Morsk,  F::None,       F::Morsk,  F::None},
  {25, "NV-402",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {26, "NV-403",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {27, "NV-401",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {28, "NV-404",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {31, "NV-407",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {32, "NV-408",                F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {kUnregistered, "NV-405",     F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
  {kUnregistered, "NV-406",     F::None,   F::None,   F::Solvek, F::None,       F::Solvek, F::None},
};
// clang-format on

using Hooks = std::vector<const void*>;
template <typename Fn>
const void* P(Fn* hook) {
  return reinterpret_cast<const void*>(hook);
}

// A family's hooks of one direction, in the order of that direction's slots below.
#define AI_HOOKS(F)                                                                          \
  Hooks {                                                                                    \
    P(Init_AnalogInput_Phase_I_Norvak_##F), P(Init_AnalogInput_Phase_II_Norvak_##F),         \
        P(Init_AnalogInput_Phase_III_Norvak_##F), P(InitPolling_AnalogInput_Norvak_##F),     \
        P(Execute_AnalogInput_Norvak_##F), P(Execute_AnalogInput_Phase_II_Norvak_##F),       \
        P(ReadSingle_AnalogInput_Norvak_##F), P(ExecutePolling_AnalogInput_Norvak_##F),      \
        P(Done_AnalogInput_Norvak_##F), P(DonePolling_AnalogInput_Norvak_##F)                \
  }
#define AO_HOOKS(F)                                                                           \
  Hooks {                                                                                     \
    P(Init_AnalogOutput_Norvak_##F), P(Execute_AnalogOutput_Norvak_##F), P(Done_AnalogOutput_Norvak_##F) \
  }
#define DI_HOOKS(F, V)                                                                       \
  Hooks {                                                                                    \
    P(Init_DigitalInput##V##_Norvak_##F), P(Prepare_DigitalInput##V##_Norvak_##F),           \
        P(Execute_DigitalInput##V##_Norvak_##F), P(Done_DigitalInput##V##_Norvak_##F)        \
  }
#define DO_HOOKS(F, V)                                                                       \
  Hooks {                                                                                    \
    P(Init_DigitalOutput##V##_Norvak_##F), P(Execute_DigitalOutput##V##_Norvak_##F),         \
        P(Done_DigitalOutput##V##_Norvak_##F)                                                \
  }

using namespace brelix;

Hooks AnalogInputOf(Family family) {
  switch (family) {
    case F::Gosta: return AI_HOOKS(Gosta);
    case F::Lumet: return AI_HOOKS(Lumet);
    case F::Morsk: return AI_HOOKS(Morsk);
    case F::Kodra: return AI_HOOKS(Kodra);
    case F::Trivel: return AI_HOOKS(Trivel);
    default: return {};
  }
}

Hooks AnalogOutputOf(Family family) {
  switch (family) {
    case F::Lumet: return AO_HOOKS(Lumet);
    case F::Morsk: return AO_HOOKS(Morsk);
    case F::Kodra: return AO_HOOKS(Kodra);
    case F::Vostra: return AO_HOOKS(Vostra);
    default: return {};
  }
}

Hooks DigitalInputOf(Family family) {
  switch (family) {
    case F::Gosta: return DI_HOOKS(Gosta, );
    case F::Lumet: return DI_HOOKS(Lumet, );
    case F::Morsk: return DI_HOOKS(Morsk, );
    case F::Kodra: return DI_HOOKS(Kodra, );
    case F::Halvo: return DI_HOOKS(Halvo, );
    case F::Vostra: return DI_HOOKS(Vostra, );
    case F::Feldar: return DI_HOOKS(Feldar, );
    case F::FeldarPort: return DI_HOOKS(Feldar, _Port);
    case F::Solvek: return DI_HOOKS(Solvek, );
    default: return {};
  }
}

Hooks DigitalOutputOf(Family family) {
  switch (family) {
    case F::Gosta: return DO_HOOKS(Gosta, );
    case F::Lumet: return DO_HOOKS(Lumet, );
    case F::Morsk: return DO_HOOKS(Morsk, );
    case F::Kodra: return DO_HOOKS(Kodra, );
    case F::Halvo: return DO_HOOKS(Halvo, );
    case F::Vostra: return DO_HOOKS(Vostra, );
    case F::Feldar: return DO_HOOKS(Feldar, );
    case F::FeldarPort: return DO_HOOKS(Feldar, _Port);
    case F::Solvek: return DO_HOOKS(Solvek, );
    default: return {};
  }
}

using Table = std::array<const void*, kRoutineSlotCount>;

void Overlay(Table& table, const std::vector<uint32_t>& slots, const Hooks& hooks) {
  if (hooks.empty()) return;
  ASSERT_EQ(slots.size(), hooks.size());
  for (size_t k = 0; k < slots.size(); ++k) table[slots[k]] = hooks[k];
}

Table ExpectedTable(const FamilyRow& row) {
  Table table{};
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) table[slot] = EmptyHookForSlot(slot);
  table[0] = P(BindLibraries_Norvak);
  table[1] = P(CheckLibraryVersion_Norvak);
  table[2] = P(SearchCard_Norvak);
  table[3] = P(CloseCard_Norvak);
  table[4] = P(ErrorMsg_Norvak);
  Overlay(table, {6, 7, 8, 9, 11, 12, 13, 14, 16, 17}, AnalogInputOf(row.analog_input));
  Overlay(table, {23, 28, 31}, AnalogOutputOf(row.analog_output));
  Overlay(table, {34, 37, 40, 43}, DigitalInputOf(row.di_word));
  Overlay(table, {35, 38, 41, 44}, DigitalInputOf(row.di_port));
  Overlay(table, {46, 52, 56}, DigitalOutputOf(row.do_word));
  Overlay(table, {47, 53, 57}, DigitalOutputOf(row.do_port));
  return table;
}

class PciRoutineTable : public ::testing::TestWithParam<FamilyRow> {};

TEST_P(PciRoutineTable, HoldsTheFamilyHooksOfEachDirection) {
  const FamilyRow& row = GetParam();
  const BoardDescription& record = pci_test::Record(row.index, row.model);
  ASSERT_STREQ(record.ModelText, row.model);
  const Table expected = ExpectedTable(row);
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
    EXPECT_EQ(RoutineSlotAddress(record.Routines, slot), expected[slot])
        << "slot " << slot << " " << RoutineSlotName(slot);
  }
}

INSTANTIATE_TEST_SUITE_P(AllModels, PciRoutineTable, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return pci_test::TestNameOf(info.param.model); });

// The slots every caller calls untested are filled in every PCI model; 5 and 80-83 stay empty.
TEST_P(PciRoutineTable, CalledSlotsFilledReservedSlotsEmpty) {
  const BoardDescription& record = pci_test::Record(GetParam().index, GetParam().model);
  for (uint32_t slot : kAlwaysCalledSlots) {
    EXPECT_NE(RoutineSlotAddress(record.Routines, slot), nullptr) << RoutineSlotName(slot);
  }
  for (uint32_t slot : {5u, 80u, 81u, 82u, 83u}) {
    EXPECT_EQ(RoutineSlotAddress(record.Routines, slot), nullptr) << RoutineSlotName(slot);
  }
}

}  // namespace
