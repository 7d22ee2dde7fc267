#pragma once
// Settings records filled with distinct, non-default values in every persisted field.
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix_test {

// Catalogue indexes of the boards the filled records name: ISA models with two acquisition modes.
constexpr uint32_t kTestBoards[3] = {53, 55, 58};

// Every persisted per-device field of `r` gets a value derived from `seed` (different seeds give
// different values in every field).
void FillDeviceValues(brelix::DeviceSettings& r, uint32_t seed);
// The global head and thread settings of record 0.
void FillGlobalValues(brelix::DeviceSettings& head);

}  // namespace brelix_test
