// The shared do-nothing routines: their results, that they write nothing, and the slots they fill.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "binding/empty_hooks.h"
#include "catalogue/model_helpers.h"

namespace brelix {
namespace {

// Poisoned arguments: any write through them would change the poison.
struct Poison {
  unsigned char bytes[256];
  Poison() { std::memset(bytes, 0xA5, sizeof(bytes)); }
  bool Intact() const {
    for (unsigned char b : bytes) {
      if (b != 0xA5) return false;
    }
    return true;
  }
  template <typename T>
  T* As() { return reinterpret_cast<T*>(bytes); }
};

TEST(EmptyHooks, ResultsAndNoWrites) {
  Poison r, s, e, h, c, t;
  double value = 3.5, low = -1, high = 1;
  uint32_t word = 77;
  auto* R = r.As<BoardDescription>();
  auto* S = s.As<DeviceSettings>();
  auto* E = e.As<ErrorReport>();
  auto* H = h.As<HostDeviceInfo>();
  EXPECT_EQ(EmptyHook_Execute_AnalogInput(R, S, E, H, 0, c.As<AiHardwareCollection>()), 1u);
  EXPECT_EQ(EmptyHook_TriggerStep2_AnalogInput(R, S, E, H, 0, c.As<AiHardwareCollection>(),
                                               t.As<PrePostTriggerList>()),
            1u);
  EXPECT_EQ(EmptyHook_Init_AnalogInput_Phase_I(R, S, E, H, 0, c.As<AiHardwareCollection>()), 0u);
  EXPECT_EQ(EmptyHook_TriggerStep1_AnalogInput(R, S, E, H, 0, c.As<AiHardwareCollection>(),
                                               t.As<PrePostTriggerList>()),
            0u);
  EXPECT_EQ(EmptyHook_TriggerStep4_AnalogInput(R, S, E, 0, c.As<AiHardwareCollection>(),
                                               t.As<PrePostTriggerList>()),
            0u);
  EXPECT_EQ(EmptyHook_ReadSingle_AnalogInput(R, S, 3, &value, E, H, 0, c.As<AiHardwareCollection>()),
            0u);
  EXPECT_EQ(EmptyHook_ExecutePolling_AnalogInput(R, S, 3, &value, E, H, 0,
                                                 c.As<AiHardwareCollection>()),
            0u);
  EXPECT_EQ(value, 3.5) << "the output value is not written";
  EXPECT_EQ(EmptyHook_Execute_DigitalInput(R, S, 0, 0, &word, E, 0), 0u);
  EXPECT_EQ(EmptyHook_Execute_Counter_V0(R, S, 0, &word, E, 0), 0u);
  EXPECT_EQ(word, 77u);
  EXPECT_EQ(EmptyHook_Extra20(R, S, 0, &low, &high, H, 0), 0u);
  EXPECT_EQ(low, -1.0);
  EXPECT_EQ(EmptyHook_Extra06(R, S, E, H, 0, 0, c.As<DiHardwareCollection>()), 0u);
  EXPECT_EQ(EmptyHook_Execute_DigitalOutput(R, S, 0, 0, 0xFFFF, E, H, 0), 0u);
  EXPECT_EQ(EmptyHook_Execute_AnalogOutput(R, S, 0, 0xFFFF, E, 0), 0u);
  for (const Poison* p : {&r, &s, &e, &h, &c, &t}) EXPECT_TRUE(p->Intact());
}

// Every slot's empty hook answers by the same rule, called through the slot's own signature.
TEST(EmptyHooks, TheSharedRoutineTableUsesThemEverywhereButSlots0To5And80To83) {
  auto record = std::make_unique<BoardDescription>();
  ApplySharedRoutines(record.get());
  uint32_t filled = 0;
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
    const void* routine = RoutineSlotAddress(record->Routines, slot);
    if (slot == 5 || (slot >= 80 && slot <= 83)) {
      EXPECT_EQ(routine, nullptr) << RoutineSlotName(slot);
      continue;
    }
    EXPECT_NE(routine, nullptr) << RoutineSlotName(slot);
    if (slot > 5) {
      EXPECT_EQ(routine, EmptyHookForSlot(slot)) << RoutineSlotName(slot);
      ++filled;
    }
  }
  EXPECT_EQ(filled, 96u);
  // The port variants hold the word variants' routines.
  const std::pair<uint32_t, uint32_t> port_to_word[] = {
      {35, 34}, {38, 37}, {41, 40}, {44, 43}, {47, 46}, {53, 52}, {57, 56}};
  for (const auto& [port, word] : port_to_word) {
    EXPECT_EQ(RoutineSlotAddress(record->Routines, port), RoutineSlotAddress(record->Routines, word))
        << RoutineSlotName(port);
  }
}

TEST(EmptyHooks, SlotsWithoutAnEmptyHook) {
  for (uint32_t slot : {0u, 1u, 2u, 3u, 4u, 5u, 80u, 81u, 82u, 83u, 106u, 0xFFFFFFFFu}) {
    EXPECT_EQ(EmptyHookForSlot(slot), nullptr) << slot;
  }
  EXPECT_STREQ(RoutineSlotName(11), "Execute_AnalogInput");
  EXPECT_STREQ(RoutineSlotName(106), "?");
}

}  // namespace
}  // namespace brelix
