#pragma once
// The driver's three card routines: a board's search, close and error-text slots, called only in the
// hardware modes with the hardware bound and the slot filled.
#include <cstdint>

namespace brelix {

// 0 when nothing was called or the slot returned 0; -2 when the slot failed.
int32_t DRV_SearchCard(uint32_t device, uint32_t unused);
int32_t DRV_CloseCard(uint32_t device);
// Asks the device's error-text slot to explain `errorValue` into `text`.
int32_t DRV_ErrorMsg(uint32_t device, char* text, uint32_t errorValue);

}  // namespace brelix
