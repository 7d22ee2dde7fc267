#include "scan_library.h"

#include <vector>

const FamilyUnderTest kKodraFamily = {"Kodra_D.DLL", "Kodra_", NvBench_AddKodraBoard, NVB_KODRA};
const FamilyUnderTest kLumetFamily = {"Lumet_D.DLL", "Lumet_", NvBench_AddLumetBoard, NVB_LUMET};

namespace {

template <typename F>
bool Bind(HMODULE module, const std::string& name, F& target) {
  target = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
  return target != nullptr;
}

}  // namespace

bool ScanLibrary::Load(const FamilyUnderTest& family) {
  Unload();
  module = LoadLibraryA(family.file);
  if (module == nullptr) return false;
  const std::string prefix = family.prefix;
  bool ok = true;
#define BIND(name) ok = Bind(module, prefix + #name, name) && ok
  BIND(DriverInit);
  BIND(ActiveBoard);
  BIND(SetChannelConfig);
  BIND(AdsPacer);
  BIND(Card0_StartScan);
  BIND(Card0_ReadStatus);
  BIND(Card0_Stop);
  BIND(Card1_StartScan);
  BIND(Card1_ReadStatus);
  BIND(Card1_Stop);
  BIND(ClearScan);
  BIND(AddToScan);
  BIND(SaveScan);
  BIND(StartScan);
  BIND(WaitMagicScanFinish);
  BIND(ReadScanStatus);
  BIND(StopMagicScan);
  BIND(DelayUs);
  BIND(M_FUN_1);
  BIND(M_FUN_4);
  BIND(FunA_Start);
  BIND(FunA_ReadStatus);
  BIND(FunA_Stop);
  BIND(FunA_Get);
  BIND(FunB_Start);
  BIND(FunB_ReadStatus);
  BIND(FunB_Stop);
  BIND(FunB_Get);
  BIND(StartScanPostTrg);
  BIND(StartScanPreTrg);
  BIND(StartScanMiddleTrg);
  BIND(StartScanPreTrgVerC);
  BIND(StartScanMiddleTrgVerC);
#undef BIND
  return ok;
}

void ScanLibrary::Unload() {
  if (module != nullptr) FreeLibrary(module);
  module = nullptr;
}

void PlaceBoards(const FamilyUnderTest& family, int count) {
  NvBench_SetInterfaceCount(family.interfaceFamily, 1);
  for (int i = 0; i < count; ++i) {
    NvBenchKodraConfig config{};
    config.bus = BYTE(i);
    config.device = 3;
    int board = family.addBoard(&config);
    NvBench_KodraSetManualPacer(board, 1);
  }
}

bool WaitFifoDrained(int board) {
  return WaitFor([&] { return NvBench_KodraFifoLevel(board) == 0; });
}

bool Feed(int board, DWORD count) {
  constexpr DWORD kPortion = 512;
  while (count > 0) {
    DWORD portion = count < kPortion ? count : kPortion;
    NvBench_KodraPacerTicks(board, portion);
    count -= portion;
    if (!WaitFifoDrained(board)) return false;
  }
  return true;
}

bool ThreadGone(DWORD threadId) {
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
  if (thread == nullptr) return true;
  bool gone = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return gone;
}

DWORD ThreadReadingPort(WORD port) {
  std::vector<NvBenchAccess> log(NvBench_LogSize());
  log.resize(NvBench_ReadLog(0, log.data(), DWORD(log.size())));
  for (const NvBenchAccess& a : log)
    if (a.port == port && a.direction == NVB_READ && a.threadId != GetCurrentThreadId()) return a.threadId;
  return 0;
}
