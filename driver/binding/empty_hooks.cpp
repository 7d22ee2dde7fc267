#include "binding/empty_hooks.h"

namespace brelix {

namespace {
constexpr uint32_t EmptyResult(uint32_t slot) {
  return slot == Execute_AnalogInput || slot == TriggerStep2_AnalogInput ? 1 : 0;
}
}  // namespace

// Unnamed parameters: the hooks ignore every argument.
#define BRELIX_DEFINE_EMPTY_HOOK(slot, name, args, empty) \
  BRELIX_WHEN_EMPTY_##empty(uint32_t EmptyHook_##name BRELIX_ARGS_##args { return EmptyResult(slot); })
BRELIX_ROUTINE_SLOTS(BRELIX_DEFINE_EMPTY_HOOK)
#undef BRELIX_DEFINE_EMPTY_HOOK

const void* EmptyHookForSlot(uint32_t slot) {
  switch (slot) {
    case Init_DigitalInput_Port: return reinterpret_cast<const void*>(&EmptyHook_Init_DigitalInput);
    case Prepare_DigitalInput_Port:
      return reinterpret_cast<const void*>(&EmptyHook_Prepare_DigitalInput);
    case Execute_DigitalInput_Port:
      return reinterpret_cast<const void*>(&EmptyHook_Execute_DigitalInput);
    case Done_DigitalInput_Port: return reinterpret_cast<const void*>(&EmptyHook_Done_DigitalInput);
    case Init_DigitalOutput_Port: return reinterpret_cast<const void*>(&EmptyHook_Init_DigitalOutput);
    case Execute_DigitalOutput_Port:
      return reinterpret_cast<const void*>(&EmptyHook_Execute_DigitalOutput);
    case Done_DigitalOutput_Port: return reinterpret_cast<const void*>(&EmptyHook_Done_DigitalOutput);
#define BRELIX_EMPTY_CASE(slot, name, args, empty) \
  BRELIX_WHEN_EMPTY_##empty(case slot: return reinterpret_cast<const void*>(&EmptyHook_##name);)
    BRELIX_ROUTINE_SLOTS(BRELIX_EMPTY_CASE)
#undef BRELIX_EMPTY_CASE
    default: return nullptr;
  }
}

}  // namespace brelix
