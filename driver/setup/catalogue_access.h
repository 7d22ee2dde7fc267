#pragma once
// What the settings code needs of the board catalogue and of the installed descriptions, in one
// place: the settings file name of record 0, which catalogue slots hold a model, the sizes of the
// tables that settings index, and the routine-table slots the probe and the suggestion call.
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix {

// SettingsFileName of catalogue record 0 ("Brelix.INI").
const char* DriverSettingsFileName();

// True when catalogue slot `board` describes a model.
bool IsRegisteredBoard(uint32_t board);

// InstalledBoards[slot] := BoardCatalogue[board] (the whole record).
void InstallCatalogueRecord(uint32_t slot, uint32_t board);

// Index-like settings read from the file, checked against the tables they index in the device's
// installed description. Out of range reads as 0.
struct IndexLimits {
  uint32_t inputRangeSets;   // "AD Range"
  uint32_t inputConfigs;     // "AD Config"
  uint32_t irqPositions;     // "IRQPos"
  uint32_t outputRanges;     // "DA Range[%d][%d]"
};
IndexLimits SettingsIndexLimits();
// True when `mode` names a non-zero entry of the installed description's acquisition-mode list.
bool IsOfferedMode(uint32_t slot, uint32_t mode);

// Base-address default and default IRQ position of InstalledBoards[slot].
uint32_t InstalledBaseAddressDefault(uint32_t slot);
uint32_t InstalledDefaultIrqPos(uint32_t slot);

// Routine-table slot 0 (BindLibraries) of boards[device]: calls it with (boards, 0, ErrorReport,
// device) when present. Returns false when the slot is empty; *result holds its value otherwise.
bool CallBindLibrariesSlot(BoardDescription* boards, uint32_t device, uint32_t* result);
// Routine-table slot 5 (DefaultSettings) of InstalledBoards[device], called with (settings, device)
// when present.
void CallDefaultSettingsSlot(DeviceSettings* settings, uint32_t device);

}  // namespace brelix
