#include "catalogue/routine_table.h"

#include <cstring>

namespace brelix {

namespace {
constexpr const char* kSlotNames[kRoutineSlotCount] = {
#define BRELIX_SLOT_NAME(slot, name, args, empty) #name,
    BRELIX_ROUTINE_SLOTS(BRELIX_SLOT_NAME)
#undef BRELIX_SLOT_NAME
};
}  // namespace

const void* RoutineSlotAddress(const RoutineTable& table, uint32_t slot) {
  if (slot >= kRoutineSlotCount) return nullptr;
  const void* value = nullptr;
  std::memcpy(&value, reinterpret_cast<const char*>(&table) + slot * sizeof(void (*)()),
              sizeof(value));
  return value;
}

void ClearRoutineSlot(RoutineTable& table, uint32_t slot) {
  if (slot >= kRoutineSlotCount) return;
  std::memset(reinterpret_cast<char*>(&table) + slot * sizeof(void (*)()), 0, sizeof(void (*)()));
}

const char* RoutineSlotName(uint32_t slot) {
  return slot < kRoutineSlotCount ? kSlotNames[slot] : "?";
}

}  // namespace brelix
