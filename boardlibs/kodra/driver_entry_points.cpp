// Driver open and close, versions, board selection and the configuration address query.
#include "board_registers.h"
#include "board_state.h"
#include "device_interface.h"
#include "family_traits.h"
#include "kernel_device.h"
#include "library_conventions.h"

using namespace kodra;

namespace {

// Opens both handles, closing those an earlier initialisation left open.
bool OpenHandles() {
  boardlib::CloseHeldHandle(gBoards.deviceInterface);
  boardlib::CloseHeldHandle(gBoards.kernelDevice);
  gBoards.deviceInterface = boardlib::OpenDeviceInterface(kFamilyTraits.interfaceClass, 0);
  if (gBoards.deviceInterface == nullptr) return false;
  gBoards.kernelDevice = boardlib::OpenKernelDevice();
  if (gBoards.kernelDevice != nullptr) return true;
  boardlib::CloseHeldHandle(gBoards.deviceInterface);  // a failed initialisation holds nothing
  return false;
}

}  // namespace

BOARDLIB_EXPORT WORD WINAPI Kodra_GetDllVersion() { return kLibraryVersion; }

BOARDLIB_EXPORT Status WINAPI Kodra_GetDriverVersion(WORD* version) {
  *version = kDriverVersion;
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_DriverInit(WORD* boardCount) {
  if (!OpenHandles()) return kOpenFailed;
  ScanPciBoards();
  *boardCount = gBoards.boardCount;
  if (gBoards.boardCount == 0) return kNoBoardFound;  // no base known: no port is touched
  // The scan left the last board found in the active port set; it is the one initialised.
  StopPacer();
  Status result = WriteBoardCommand(kCommandClearScanList);
  if (ActiveBoardValid()) gBoards.activePortSet = gBoards.boards[gBoards.activeIndex];
  return result;
}

BOARDLIB_EXPORT void WINAPI Kodra_DriverClose() {
  boardlib::CloseHeldHandle(gBoards.kernelDevice);
  boardlib::CloseHeldHandle(gBoards.deviceInterface);
}

BOARDLIB_EXPORT Status WINAPI Kodra_GetConfigAddressSpace(WORD board, WORD* bar1, WORD* bar2, WORD* bar3, WORD* bar4) {
  if (gBoards.scanned == 0 && ScanPciBoards() != 0) return kNoBoardFound;
  if (board >= gBoards.boardCount) return kBoardIndexTooHigh;
  const BoardPortSet& found = gBoards.boards[board];
  *bar1 = found.bar1;
  *bar2 = found.bar2;
  *bar3 = found.bar3;
  *bar4 = found.bar4;
  return 0;
}

BOARDLIB_EXPORT Status WINAPI Kodra_ActiveBoard(WORD board) {
  if (board >= gBoards.boardCount) return kBoardIndexTooHigh;
  gBoards.activeIndex = board;
  gBoards.activePortSet = gBoards.boards[board];
  return 0;
}

BOARDLIB_EXPORT WORD WINAPI Kodra_WhichBoardActive() { return gBoards.activeIndex; }

BOARDLIB_DEFINE_TEST_ENTRY_POINTS(Kodra_FloatSub2, Kodra_ShortSub2)
BOARDLIB_DEFINE_RAW_PORT_ENTRY_POINTS(Kodra)
