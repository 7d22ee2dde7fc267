#include <windows.h>

#include "core/dll_main.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    brelix::SetDriverModule(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
