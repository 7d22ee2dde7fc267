#include <windows.h>

#include "core/dll_main.h"

// Keeps the module handle at the first process attach and refuses any further one.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  if (brelix::DriverModule() != nullptr) return FALSE;
  brelix::SetDriverModule(instance);
  DisableThreadLibraryCalls(instance);
  return TRUE;
}
