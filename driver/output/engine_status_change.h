#pragma once
// One atomic change of the engine status word, shared by the host thread and the engine threads.
#include <atomic>
#include <cstdint>

#include "core/pending.h"

namespace brelix {

// Clears the bits of `clear` and sets those of `set` in one step.
inline void ChangeEngineStatus(uint32_t clear, uint32_t set) {
  uint32_t word = EngineStatusWord.load();
  while (!EngineStatusWord.compare_exchange_weak(word, (word & ~clear) | set)) {
  }
}

}  // namespace brelix
