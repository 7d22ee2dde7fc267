// Memory status and movable global blocks for callers of the library.
#include "board_registers.h"
#include "library_conventions.h"

using namespace kodra;

BOARDLIB_EXPORT Status WINAPI Kodra_MemoryStatus(DWORD* totalPhys, DWORD* availPhys, DWORD* totalPageFile,
                                                 DWORD* availPageFile, DWORD* totalVirtual, DWORD* availVirtual) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  *totalPhys = DWORD(status.dwTotalPhys);
  *availPhys = DWORD(status.dwAvailPhys);
  *totalPageFile = DWORD(status.dwTotalPageFile);
  *availPageFile = DWORD(status.dwAvailPageFile);
  *totalVirtual = DWORD(status.dwTotalVirtual);
  *availVirtual = DWORD(status.dwAvailVirtual);
  return 0;
}

// The block stays locked for the caller; its first two words are 0 and 1 where they fit.
BOARDLIB_EXPORT Status WINAPI Kodra_AllocateMemory(HGLOBAL* handle, DWORD /*reserved*/, DWORD bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  *handle = block;
  if (block == nullptr) return kNoMemory;
  auto* words = static_cast<WORD*>(GlobalLock(block));
  if (words == nullptr) return kNoMemory;
  if (bytes >= 2 * sizeof(WORD)) words[1] = 1;
  if (bytes >= sizeof(WORD)) words[0] = 0;
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_FreeMemory(HGLOBAL handle) {
  GlobalUnlock(handle);
  GlobalFree(handle);
  return 0;
}
