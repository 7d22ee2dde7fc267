// Each ISA model's routine table against the family list of the hook layer: which family serves
// which model in which direction. Every other slot holds the slot's empty routine.
#include <gtest/gtest.h>

#include <vector>

#include "binding/empty_hooks.h"
#include "binding/norvak_routines.h"
#include "catalogue/models/isa_family_hooks.h"
#include "isa_test_support.h"

namespace isa_test {
namespace {

using namespace brelix;

struct SlotRoutine {
  uint32_t slot;
  const void* routine;
};
using Family = std::vector<SlotRoutine>;

#define ROUTINE(name) reinterpret_cast<const void*>(&name)
#define AI_FAMILY(F, done)                                                            \
  Family{{Init_AnalogInput_Phase_I, ROUTINE(Init_AnalogInput_Phase_I_Norvak_##F)},    \
         {Init_AnalogInput_Phase_II, ROUTINE(Init_AnalogInput_Phase_II_Norvak_##F)},  \
         {Init_AnalogInput_Phase_III, ROUTINE(Init_AnalogInput_Phase_III_Norvak_##F)}, \
         {InitPolling_AnalogInput, ROUTINE(InitPolling_AnalogInput_Norvak_##F)},      \
         {Execute_AnalogInput, ROUTINE(Execute_AnalogInput_Norvak_##F)},              \
         {Execute_AnalogInput_Phase_II, ROUTINE(Execute_AnalogInput_Phase_II_Norvak_##F)}, \
         {ReadSingle_AnalogInput, ROUTINE(ReadSingle_AnalogInput_Norvak_##F)},        \
         {ExecutePolling_AnalogInput, ROUTINE(ExecutePolling_AnalogInput_Norvak_##F)}, \
         {Done_AnalogInput, ROUTINE(done)},                                           \
         {DonePolling_AnalogInput, ROUTINE(DonePolling_AnalogInput_Norvak_##F)}}
#define AO_FAMILY(F)                                                   \
  Family{{Init_AnalogOutput, ROUTINE(Init_AnalogOutput_Norvak_##F)},   \
         {Execute_AnalogOutput, ROUTINE(Execute_AnalogOutput_Norvak_##F)}, \
         {Done_AnalogOutput, ROUTINE(Done_AnalogOutput_Norvak_##F)}}
#define DIGITAL_FAMILY(F, variant)                                                            \
  Family{{Init_DigitalInput##variant, ROUTINE(Init_DigitalInput##variant##_Norvak_##F)},       \
         {Prepare_DigitalInput##variant, ROUTINE(Prepare_DigitalInput##variant##_Norvak_##F)}, \
         {Execute_DigitalInput##variant, ROUTINE(Execute_DigitalInput##variant##_Norvak_##F)}, \
         {Done_DigitalInput##variant, ROUTINE(Done_DigitalInput##variant##_Norvak_##F)},       \
         {Init_DigitalOutput##variant, ROUTINE(Init_DigitalOutput##variant##_Norvak_##F)},     \
         {Execute_DigitalOutput##variant, ROUTINE(Execute_DigitalOutput##variant##_Norvak_##F)}, \
         {Done_DigitalOutput##variant, ROUTINE(Done_DigitalOutput##variant##_Norvak_##F)}}

struct ModelRoutines {
  const char* model;
  Family analog_input;
  Family analog_output;
  Family digital;  // word or port variant, both directions
  std::vector<uint32_t> empty_slots;  // slots left without any routine besides 5 and 80-83
};

const std::vector<ModelRoutines>& Expected() {
  static const std::vector<ModelRoutines> kExpected = {
      {"NV-506", AI_FAMILY(Cestro, Done_AnalogInput_Norvak_Cestro_1), AO_FAMILY(Cestro),
       DIGITAL_FAMILY(Cestro, ), {}},
      {"NV-611", {}, AO_FAMILY(Wimbel), DIGITAL_FAMILY(Wimbel, ), {99, 101, 102, 103, 104, 105}},
      {"NV-612", {}, AO_FAMILY(Wimbel), DIGITAL_FAMILY(Wimbel, ), {}},
      {"Tubrin", {}, AO_FAMILY(Tubrin), DIGITAL_FAMILY(Tubrin, ), {}},
      {"Tubrix", {}, AO_FAMILY(Tubrin), DIGITAL_FAMILY(Tubrin, ), {}},
      {"NV-501", AI_FAMILY(Selko, Done_AnalogInput_Norvak_Selko), AO_FAMILY(Selko),
       DIGITAL_FAMILY(Selko, ), {}},
      {"NV-502H", AI_FAMILY(Hamrik, Done_AnalogInput_Norvak_Hamrik), AO_FAMILY(Hamrik),
       DIGITAL_FAMILY(Hamrik, ), {}},
      {"NV-502L", AI_FAMILY(Hamrik, Done_AnalogInput_Norvak_Hamrik), AO_FAMILY(Hamrik),
       DIGITAL_FAMILY(Hamrik, ), {}},
      {"NV-503H", AI_FAMILY(Bendo, Done_AnalogInput_Norvak_Bendo), AO_FAMILY(Bendo),
       DIGITAL_FAMILY(Bendo, ), {}},
      {"NV-503L", AI_FAMILY(Bendo, Done_AnalogInput_Norvak_Bendo), AO_FAMILY(Bendo),
       DIGITAL_FAMILY(Bendo, ), {}},
      {"NV-504H", AI_FAMILY(Fasker, Done_AnalogInput_Norvak_Fasker), AO_FAMILY(Fasker),
       DIGITAL_FAMILY(Fasker, ), {}},
      {"NV-504L", AI_FAMILY(Fasker, Done_AnalogInput_Norvak_Fasker), AO_FAMILY(Fasker),
       DIGITAL_FAMILY(Fasker, ), {}},
      {"NV-505", AI_FAMILY(Jovent, Done_AnalogInput_Norvak_Jovent), AO_FAMILY(Jovent),
       DIGITAL_FAMILY(Jovent, ), {}},
      {"NV-602", AI_FAMILY(Orlek, Done_AnalogInput_Norvak_Orlek), {}, {}, {}},
      {"NV-601H", AI_FAMILY(Pexto, Done_AnalogInput_Norvak_Pexto), {}, {}, {}},
      {"NV-601L", AI_FAMILY(Pexto, Done_AnalogInput_Norvak_Pexto), {}, {}, {}},
      {"NV-701", {}, {}, DIGITAL_FAMILY(Vemlo, _Port), {}},
      {"NV-702", {}, {}, DIGITAL_FAMILY(Vemlo, _Port), {}},
      {"NV-704", {}, {}, DIGITAL_FAMILY(Vemlo, _Port), {}},
      {"NV-705", {}, {}, DIGITAL_FAMILY(Vemlo, _Port), {}},
      {"NV-703", {}, {}, DIGITAL_FAMILY(Vemlo, ), {}},
      {"NV-711", {}, {}, DIGITAL_FAMILY(Vemlo, ), {}},
      {"NV-712", {}, {}, DIGITAL_FAMILY(Vemlo, ), {}},
      {"NV-607", {}, {}, DIGITAL_FAMILY(Vemlo, ), {}},
      {"NV-603", {}, {}, DIGITAL_FAMILY(Yarrel, ), {}},
      {"NV-604", {}, {}, DIGITAL_FAMILY(Yarrel, ), {}},
      {"NV-605", {}, {}, DIGITAL_FAMILY(Yarrel, ), {}},
      {"NV-606", {}, {}, DIGITAL_FAMILY(Yarrel, ), {}},
  };
  return kExpected;
}

// What a slot holds when no family serves it.
const void* DefaultRoutine(uint32_t slot) {
  switch (slot) {
    case BindLibraries: return ROUTINE(BindLibraries_Norvak);
    case CheckLibraryVersion: return ROUTINE(CheckLibraryVersion_Norvak);
    case SearchCard: return ROUTINE(SearchCard_Norvak);
    case CloseCard: return ROUTINE(CloseCard_Norvak);
    case ErrorMsg: return ROUTINE(ErrorMsg_Norvak);
    default: return EmptyHookForSlot(slot);
  }
}

TEST(IsaRoutines, EveryModelIsListed) {
  EXPECT_EQ(Expected().size(), std::size(kIsaModels));
}

TEST(IsaRoutines, SlotsHoldTheFamilyRoutinesOrTheEmptyOnes) {
  for (const ModelRoutines& expected : Expected()) {
    const IsaModel* model = ModelNamed(expected.model);
    ASSERT_NE(model, nullptr) << expected.model;
    std::vector<const void*> slots(kRoutineSlotCount);
    for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) slots[slot] = DefaultRoutine(slot);
    for (const Family* family : {&expected.analog_input, &expected.analog_output, &expected.digital}) {
      for (const SlotRoutine& entry : *family) slots[entry.slot] = entry.routine;
    }
    for (uint32_t slot : expected.empty_slots) slots[slot] = nullptr;

    for (uint32_t code : {kDirectPortCode, kPlugAndPlayCode, 0u}) {
      Record record = Describe(*model, code);
      for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
        EXPECT_EQ(RoutineSlotAddress(record->Routines, slot), slots[slot])
            << expected.model << " slot " << slot << " " << RoutineSlotName(slot) << " code " << code;
      }
    }
  }
}

TEST(IsaRoutines, SlotsCalledWithoutTestAreFilled) {
  for (const IsaModel& model : kIsaModels) {
    Record record = Describe(model, kPlugAndPlayCode);
    for (uint32_t slot : kAlwaysCalledSlots) {
      EXPECT_NE(RoutineSlotAddress(record->Routines, slot), nullptr)
          << model.model_text << " " << RoutineSlotName(slot);
    }
    for (uint32_t slot : {5u, 80u, 81u, 82u, 83u}) {
      EXPECT_EQ(RoutineSlotAddress(record->Routines, slot), nullptr)
          << model.model_text << " " << RoutineSlotName(slot);
    }
  }
}

// Until the hook layer provides them, the family routines that would reach a board answer as if
// none were there, never with a success; stopping does nothing.
TEST(IsaRoutines, PendingFamilyRoutinesReportNoHardware) {
  EXPECT_EQ(Execute_AnalogInput_Norvak_Bendo(nullptr, nullptr, nullptr, nullptr, 0, nullptr), 11u);
  EXPECT_EQ(Execute_DigitalOutput_Port_Norvak_Vemlo(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0),
            11u);
  EXPECT_EQ(Init_DigitalInput_Norvak_Yarrel(nullptr, nullptr, nullptr, 0), 11u);
  EXPECT_EQ(Done_AnalogInput_Norvak_Cestro_1(nullptr, nullptr, nullptr, 0, nullptr), 0u);
}

}  // namespace
}  // namespace isa_test
