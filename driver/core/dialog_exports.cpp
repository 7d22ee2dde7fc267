// The host's dialog and worksheet calls.
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/pending.h"
#include "core/trace.h"
#include "core/ui_seam.h"

namespace brelix {

namespace {

constexpr int32_t kSetupDialogs = 1;
constexpr int32_t kCounterChannelDialog = 4;
constexpr uint16_t kSetupAssistantTemplate = 10010;
constexpr uint16_t kHardwareSetupTemplate = 10008;
constexpr uint16_t kCounterChannelTemplate = 10002;

}  // namespace

uint32_t ShowDialog(int32_t kind, uint32_t channel) {
  Trace(kTraceEntryPoints, "DRV_ShowDialog");
  if (kind == kSetupDialogs) {
    if (MeasurementRunning.load() == 1) return 1;
    if (RunModalDialog(kSetupAssistantTemplate, SetupAssistantDlgProc, 0) == 1) {
      RunModalDialog(kHardwareSetupTemplate, HardwareSetupDlgProc, 0);
    }
  } else if (kind == kCounterChannelDialog) {
    CounterDialogChannel = channel;
    RunModalDialog(kCounterChannelTemplate, CounterChannelDlgProc, 0);
  }
  return 1;
}

}  // namespace brelix

BRELIX_EXPORT uint32_t DRV_ShowDialog(int32_t kind, uint32_t channel) {
  return brelix::ShowDialog(kind, channel);
}

BRELIX_EXPORT void* DRV_GetHardwareDescription() {
  brelix::Trace(brelix::kTraceEntryPoints, "DRV_GetHardwareDescription");
  return brelix::HardwareDescriptionTableAddress();
}

BRELIX_EXPORT uint32_t DRV_NewWorksheet() {
  brelix::Trace(brelix::kTraceEntryPoints, "DRV_NewWorksheet");
  return 1;
}

BRELIX_EXPORT uint32_t DRV_LoadWorksheet(uint32_t) {
  brelix::Trace(brelix::kTraceEntryPoints, "DRV_LoadWorksheet");
  return 1;
}

BRELIX_EXPORT uint32_t DRV_SaveWorksheet(uint32_t) {
  brelix::Trace(brelix::kTraceEntryPoints, "DRV_SaveWorksheet");
  return 1;
}

BRELIX_EXPORT uint32_t DRV_SetScanList(uint32_t, uint32_t, uint32_t) { return 0; }
