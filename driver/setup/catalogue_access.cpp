#include "setup/catalogue_access.h"

#include <iterator>

#include "catalogue/board_catalogue.h"
#include "catalogue/board_description.h"
#include "core/error_report.h"

namespace brelix {

const char* DriverSettingsFileName() { return BoardCatalogue[0].SettingsFileName; }

bool IsRegisteredBoard(uint32_t board) {
  return board < kBoardCount && BoardCatalogue[board].ModelText[0] != '\0';
}

void InstallCatalogueRecord(uint32_t slot, uint32_t board) {
  if (slot >= kBoardCount || board >= kBoardCount) return;
  InstalledBoards[slot] = BoardCatalogue[board];
}

IndexLimits SettingsIndexLimits() {
  const BoardDescription& any = BoardCatalogue[0];
  return IndexLimits{kInputRangeSets, static_cast<uint32_t>(std::size(any.InputChannels)),
                     kIrqChoiceCount, kRangeRows};
}

bool IsOfferedMode(uint32_t slot, uint32_t mode) {
  return slot < kBoardCount && mode < kModeListLength && InstalledBoards[slot].ModeList[mode] != 0;
}

uint32_t InstalledBaseAddressDefault(uint32_t slot) {
  return slot < kBoardCount ? InstalledBoards[slot].BaseAddressDefault : 0;
}

uint32_t InstalledDefaultIrqPos(uint32_t slot) {
  return slot < kBoardCount ? InstalledBoards[slot].DefaultIrqPos : 0;
}

bool CallBindLibrariesSlot(BoardDescription* boards, uint32_t device, uint32_t* result) {
  if (boards == nullptr || device >= kBoardCount) return false;
  DeviceRoutine bind = boards[device].Routines.BindLibraries;
  if (bind == nullptr) return false;
  *result = bind(boards, nullptr, &DriverErrorReport, device);
  return true;
}

void CallDefaultSettingsSlot(DeviceSettings* settings, uint32_t device) {
  if (device >= kBoardCount) return;
  DefaultsRoutine defaults = InstalledBoards[device].Routines.DefaultSettings;
  if (defaults != nullptr) defaults(settings, device);
}

}  // namespace brelix
