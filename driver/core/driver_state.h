#pragma once
// Driver-wide state that lives as long as the library is loaded.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "core/error_report.h"

namespace brelix {

struct HostDeviceInfo;

// String ids of the driver's identity texts.
constexpr uint32_t kDriverNameStringId = 30007;    // "Brelix 2.25"
constexpr uint32_t kToolkitNameStringId = 30107;   // "NV-xxxx Toolkit"
constexpr uint32_t kNoLibrariesStringId = 30407;   // no board library: simulation only

constexpr size_t kDriverFolderSize = 400;

// The host's device-information record, kept by DRV_InitDevice (null before). Owned by the host.
extern std::atomic<HostDeviceInfo*> HostRecord;

extern char DriverNameText[kTextBufferSize];
extern char ToolkitNameText[kTextBufferSize];
extern char NoLibrariesText[kTextBufferSize];
extern uint32_t DriverStringId;
// Folder of the driver's own file with its trailing backslash; empty when unknown.
extern char DriverFolder[kDriverFolderSize];
// Interface language applied to the thread locale at start-up (1 German, 2 English, 3 Chinese,
// 4 Thai); 0 while none was applied.
extern uint32_t ActiveLanguage;
// The channel DRV_ShowDialog hands to the counter-channel dialog.
extern uint32_t CounterDialogChannel;

// The library's module handle (same as DriverModule()).
HINSTANCE InstanceHandle();

}  // namespace brelix
