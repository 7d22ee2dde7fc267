// Placeholders for the catalogue side of catalogue_access.h until the board catalogue lands.
#include "setup/catalogue_access.h"

namespace brelix {

const char* DriverSettingsFileName() { return "Brelix.INI"; }
bool IsRegisteredBoard(uint32_t board) { return board < kMaxDevices; }
void InstallCatalogueRecord(uint32_t, uint32_t) {}
IndexLimits SettingsIndexLimits() { return IndexLimits{30, 3, 10, 16}; }
bool IsOfferedMode(uint32_t, uint32_t mode) { return mode < 20; }
uint32_t InstalledBaseAddressDefault(uint32_t) { return 0; }
uint32_t InstalledDefaultIrqPos(uint32_t) { return 0; }
bool CallBindLibrariesSlot(BoardDescription*, uint32_t, uint32_t*) { return false; }
void CallDefaultSettingsSlot(DeviceSettings*, uint32_t) {}

}  // namespace brelix
