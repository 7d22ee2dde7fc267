#include "core/card_routines.h"

#include "catalogue/board_description.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "setup/device_settings.h"

namespace brelix {

namespace {

constexpr int32_t kCardRoutineFailed = -2;

// The slots act only on a bound board in a hardware mode, and only for a configured record.
const RoutineTable* CardRoutinesOf(uint32_t device) {
  if (InternalDriverMode.load() > kHardwareSuggest) return nullptr;
  if (HardwareBound.load() != 1) return nullptr;
  if (device >= kBoardCount) return nullptr;
  return &InstalledBoards[device].Routines;
}

int32_t SlotResult(uint32_t result) { return result == 0 ? 0 : kCardRoutineFailed; }

}  // namespace

int32_t DRV_SearchCard(uint32_t device, uint32_t) {
  Trace(kTraceEntryPoints, "DRV_SearchCard");
  const RoutineTable* routines = CardRoutinesOf(device);
  if (routines == nullptr || routines->SearchCard == nullptr) return 0;
  return SlotResult(
      routines->SearchCard(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, device));
}

int32_t DRV_CloseCard(uint32_t device) {
  Trace(kTraceEntryPoints, "DRV_CloseCard");
  const RoutineTable* routines = CardRoutinesOf(device);
  if (routines == nullptr || routines->CloseCard == nullptr) return 0;
  return SlotResult(
      routines->CloseCard(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, device));
}

int32_t DRV_ErrorMsg(uint32_t device, char* text, uint32_t errorValue) {
  Trace(kTraceEntryPoints, "DRV_ErrorMsg");
  const RoutineTable* routines = CardRoutinesOf(device);
  if (routines == nullptr || routines->ErrorMsg == nullptr) return 0;
  return SlotResult(routines->ErrorMsg(text, errorValue));
}

}  // namespace brelix
