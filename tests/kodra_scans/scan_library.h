// The scan entry points of Kodra_D.DLL or Lumet_D.DLL, bound by name under the family prefix, and
// bench helpers for the scan tests.
#pragma once

#include <windows.h>

#include <string>

#include "norvak_bench.h"

struct FamilyUnderTest {
  const char* file;
  const char* prefix;
  int (*addBoard)(const NvBenchKodraConfig*);
  int interfaceFamily;
};

extern const FamilyUnderTest kKodraFamily;
extern const FamilyUnderTest kLumetFamily;

struct ScanLibrary {
  HMODULE module = nullptr;
  WORD(WINAPI* DriverInit)(WORD*);
  WORD(WINAPI* ActiveBoard)(WORD);
  WORD(WINAPI* SetChannelConfig)(WORD, WORD);
  WORD(WINAPI* AdsPacer)(float*, WORD, WORD);
  WORD(WINAPI* Card0_StartScan)(WORD, WORD*, WORD*, WORD);
  WORD(WINAPI* Card0_ReadStatus)(WORD*, WORD*, DWORD*, DWORD*, WORD*);
  void(WINAPI* Card0_Stop)();
  WORD(WINAPI* Card1_StartScan)(WORD, WORD*, WORD*, WORD);
  WORD(WINAPI* Card1_ReadStatus)(WORD*, WORD*, DWORD*, DWORD*, WORD*);
  void(WINAPI* Card1_Stop)();
  WORD(WINAPI* ClearScan)();
  WORD(WINAPI* AddToScan)(WORD, WORD, WORD, WORD, WORD, WORD);
  WORD(WINAPI* SaveScan)(WORD, WORD*);
  WORD(WINAPI* StartScan)(WORD, DWORD, short);
  void(WINAPI* WaitMagicScanFinish)(WORD*, DWORD*, DWORD*);
  void(WINAPI* ReadScanStatus)(WORD*, DWORD*, DWORD*);
  WORD(WINAPI* StopMagicScan)();
  WORD(WINAPI* DelayUs)(WORD);
  WORD(WINAPI* M_FUN_1)(WORD, WORD, float, WORD, WORD, WORD, float*, float, float);
  WORD(WINAPI* M_FUN_4)(WORD, WORD, WORD, float, WORD, WORD, WORD*, WORD*, float*, float, float);
  WORD(WINAPI* FunA_Start)(WORD, WORD*, WORD*, WORD*, DWORD, WORD, WORD*, WORD*, WORD*, DWORD, short);
  WORD(WINAPI* FunA_ReadStatus)();
  WORD(WINAPI* FunA_Stop)();
  WORD(WINAPI* FunA_Get)(DWORD*, DWORD*);
  WORD(WINAPI* FunB_Start)(WORD, WORD*, WORD*, WORD*, DWORD, short);
  WORD(WINAPI* FunB_ReadStatus)();
  WORD(WINAPI* FunB_Stop)();
  WORD(WINAPI* FunB_Get)(DWORD*);
  WORD(WINAPI* StartScanPostTrg)(WORD, DWORD, short);
  WORD(WINAPI* StartScanPreTrg)(WORD, DWORD, short);
  WORD(WINAPI* StartScanMiddleTrg)(WORD, DWORD, DWORD, short);
  WORD(WINAPI* StartScanPreTrgVerC)(WORD, DWORD, short);
  WORD(WINAPI* StartScanMiddleTrgVerC)(WORD, DWORD, DWORD, short);

  bool Load(const FamilyUnderTest& family);  // false when the file or a name is missing
  void Unload();
  ~ScanLibrary() { Unload(); }
};

// Places count boards of the family on the bench, with one interface instance and manual pacers.
void PlaceBoards(const FamilyUnderTest& family, int count);

// Waits (up to 20 s) until the board's FIFO is empty: true when it is.
bool WaitFifoDrained(int board);
// Makes count conversions on the manual pacer, in portions the FIFO holds, each drained.
bool Feed(int board, DWORD count);
// Waits (up to 20 s) until predicate() holds.
template <typename P>
bool WaitFor(P predicate) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
    if (predicate()) return true;
    Sleep(1);
  }
  return predicate();
}

// The bench's default signal: channel << 7 | conversion sequence & 0x7F.
inline WORD PatternSample(int channel, DWORD sequence) { return WORD(channel << 7 | (sequence & 0x7F)); }

// True when the thread of that id has ended (or no longer exists).
bool ThreadGone(DWORD threadId);
// The id of the first thread other than the caller that read the port, from the bench log.
DWORD ThreadReadingPort(WORD port);
