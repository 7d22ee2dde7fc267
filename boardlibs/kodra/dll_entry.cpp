#include <windows.h>

// Nothing happens at load or unload: all set-up is in the driver initialisation.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
