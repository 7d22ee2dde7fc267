#pragma once
// State the measurement start prepares for the engines and the stop. The scan table and the
// counts the engine reads are declared with the engine (engine/engine_needs.h); what only the
// start and the stop use is here.
#include <atomic>
#include <cstdint>

#include "engine/engine_needs.h"
#include "engine/engine_state.h"

namespace brelix {

constexpr uint32_t kEngineDirectionCount = 4;
// Directions whose multi-speed thread the start wants (DI, AO, DO entries; the analog-input
// engine follows AnyAIInUse).
extern uint32_t ThreadWanted[kEngineDirectionCount];
extern uint32_t AnyAIInUse;
extern std::atomic<uint32_t> EngineBuffersReady;
extern uint32_t FirstMultiSpeedDevice;  // first device with multi-speed analog inputs, else 0

}  // namespace brelix
