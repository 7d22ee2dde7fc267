#pragma once
// The engine state and helpers the broker side uses.
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
