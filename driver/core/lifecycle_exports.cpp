// Start-up, tear-down, dialogs and the small worksheet calls.
#include "core/exports.h"

BRELIX_EXPORT uint32_t DRV_InitDevice(brelix::HostDeviceInfo* record) { return record ? 1 : 0; }
BRELIX_EXPORT uint32_t DRV_KillDevice() { return 1; }
BRELIX_EXPORT uint32_t DRV_ShowDialog(int32_t, uint32_t) { return 1; }
BRELIX_EXPORT void* DRV_GetHardwareDescription() { return nullptr; }
BRELIX_EXPORT uint32_t DRV_NewWorksheet() { return 1; }
BRELIX_EXPORT uint32_t DRV_LoadWorksheet(uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_SaveWorksheet(uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_SetScanList(uint32_t, uint32_t, uint32_t) { return 0; }
BRELIX_EXPORT uint32_t DRV_ShowError() { return 1; }
