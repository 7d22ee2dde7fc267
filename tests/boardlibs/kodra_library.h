// Loads Kodra_D.DLL by file name and binds its entry points by name, as the driver does. Each load
// starts with fresh library state; the bench must be loaded (and set up) before the first call.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "norvak_bench.h"

struct KodraLibrary {
  HMODULE module = nullptr;

  WORD(WINAPI* GetDllVersion)();
  WORD(WINAPI* GetDriverVersion)(WORD*);
  WORD(WINAPI* DriverInit)(WORD*);
  void(WINAPI* DriverClose)();
  WORD(WINAPI* GetConfigAddressSpace)(WORD, WORD*, WORD*, WORD*, WORD*);
  WORD(WINAPI* ActiveBoard)(WORD);
  WORD(WINAPI* WhichBoardActive)();
  WORD(WINAPI* Di)(WORD*);
  WORD(WINAPI* Do)(WORD);
  WORD(WINAPI* Da)(WORD, WORD);
  WORD(WINAPI* AdPolling)(float*);
  WORD(WINAPI* AdsPolling)(float*, WORD);
  WORD(WINAPI* AdsPacer)(float*, WORD, WORD);
  WORD(WINAPI* SetChannelConfig)(WORD, WORD);
  void(WINAPI* SetCounter)(WORD, WORD, WORD, WORD);
  WORD(WINAPI* ReadCounter)(WORD, WORD, WORD);
  void(WINAPI* SetCounterA)(WORD, WORD, WORD);
  WORD(WINAPI* ReadCounterA)(WORD, WORD);
  WORD(WINAPI* MemoryStatus)(DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*);
  WORD(WINAPI* AllocateMemory)(HGLOBAL*, DWORD, DWORD);
  WORD(WINAPI* FreeMemory)(HGLOBAL);
  float(WINAPI* FloatSub2)(float, float);
  short(WINAPI* ShortSub2)(short, short);
  void(WINAPI* OutputWord)(WORD, WORD);
  void(WINAPI* OutputByte)(WORD, BYTE);
  WORD(WINAPI* InputWord)(WORD);
  WORD(WINAPI* InputByte)(WORD);

  bool Load();  // false when the file or a name is missing
  void Unload();
  ~KodraLibrary() { Unload(); }
};

// The bench's access log, whole or for the ports first..last.
std::vector<NvBenchAccess> AccessLog();
std::vector<NvBenchAccess> AccessLog(WORD first, WORD last);

// An access as the tests write the expected sequences.
struct Access {
  char direction;  // 'R' or 'W'
  WORD port;
  int width;
  DWORD value;
  bool operator==(const Access& other) const {
    return direction == other.direction && port == other.port && width == other.width && value == other.value;
  }
};
std::vector<Access> Simplify(const std::vector<NvBenchAccess>& log);
std::string Describe(const std::vector<Access>& accesses);

// Writes text into a file of the temporary folder and returns its path.
std::string WriteTempFile(const char* name, const std::string& text);

// Loads a bench INI from text; fails the current test on an error.
void LoadBenchIni(const std::string& text);

// All bench protocol violations, one per line.
std::string Violations();
