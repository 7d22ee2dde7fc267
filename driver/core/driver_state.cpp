#include "core/driver_state.h"

#include "core/dll_main.h"

namespace brelix {

std::atomic<HostDeviceInfo*> HostRecord{nullptr};
char DriverNameText[kTextBufferSize];
char ToolkitNameText[kTextBufferSize];
char NoLibrariesText[kTextBufferSize];
uint32_t DriverStringId = kDriverNameStringId;
char DriverFolder[kDriverFolderSize];
uint32_t ActiveLanguage = 0;
uint32_t CounterDialogChannel = 0;

HINSTANCE InstanceHandle() { return DriverModule(); }

}  // namespace brelix
