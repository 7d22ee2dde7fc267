#pragma once
// The simulated-signal clock the digital-input thread paces its blocks by.
#include "engine/simulated_signals.h"
