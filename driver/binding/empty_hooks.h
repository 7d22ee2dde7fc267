#pragma once
// The shared do-nothing routines, one per slot that has one: EmptyHook_<slot name>. Each ignores its
// arguments, writes nothing and returns 0, except EmptyHook_Execute_AnalogInput and
// EmptyHook_TriggerStep2_AnalogInput, which return 1 (no block yet, keep waiting).
#include <cstdint>

#include "catalogue/routine_table.h"

namespace brelix {

#define BRELIX_WHEN_EMPTY_1(...) __VA_ARGS__
#define BRELIX_WHEN_EMPTY_0(...)
#define BRELIX_DECLARE_EMPTY_HOOK(slot, name, args, empty) \
  BRELIX_WHEN_EMPTY_##empty(args##Hook EmptyHook_##name;)
BRELIX_ROUTINE_SLOTS(BRELIX_DECLARE_EMPTY_HOOK)
#undef BRELIX_DECLARE_EMPTY_HOOK

// The empty hook a model stores in `slot` when it does not serve it: the slot's own, or for a port
// variant the word variant's. Null for slots 0-5 and 80-83, and for slot numbers out of range.
const void* EmptyHookForSlot(uint32_t slot);

}  // namespace brelix
