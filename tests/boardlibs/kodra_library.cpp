#include "kodra_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

template <typename F>
bool Bind(HMODULE module, const char* name, F& target) {
  target = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return target != nullptr;
}

}  // namespace

bool KodraLibrary::Load() {
  Unload();
  module = LoadLibraryA("Kodra_D.DLL");
  if (module == nullptr) return false;
  bool ok = true;
#define BIND(name) ok = Bind(module, "Kodra_" #name, name) && ok
  BIND(GetDllVersion);
  BIND(GetDriverVersion);
  BIND(DriverInit);
  BIND(DriverClose);
  BIND(GetConfigAddressSpace);
  BIND(ActiveBoard);
  BIND(WhichBoardActive);
  BIND(Di);
  BIND(Do);
  BIND(Da);
  BIND(AdPolling);
  BIND(AdsPolling);
  BIND(AdsPacer);
  BIND(SetChannelConfig);
  BIND(SetCounter);
  BIND(ReadCounter);
  BIND(SetCounterA);
  BIND(ReadCounterA);
  BIND(MemoryStatus);
  BIND(AllocateMemory);
  BIND(FreeMemory);
  BIND(FloatSub2);
  BIND(ShortSub2);
  BIND(OutputWord);
  BIND(OutputByte);
  BIND(InputWord);
  BIND(InputByte);
#undef BIND
  return ok;
}

void KodraLibrary::Unload() {
  if (module != nullptr) FreeLibrary(module);
  module = nullptr;
}

std::vector<NvBenchAccess> AccessLog() {
  std::vector<NvBenchAccess> log(NvBench_LogSize());
  log.resize(NvBench_ReadLog(0, log.data(), DWORD(log.size())));
  return log;
}

std::vector<NvBenchAccess> AccessLog(WORD first, WORD last) {
  std::vector<NvBenchAccess> selected;
  for (const NvBenchAccess& access : AccessLog())
    if (access.port >= first && access.port <= last) selected.push_back(access);
  return selected;
}

std::vector<Access> Simplify(const std::vector<NvBenchAccess>& log) {
  std::vector<Access> accesses;
  for (const NvBenchAccess& a : log)
    accesses.push_back(Access{a.direction == NVB_WRITE ? 'W' : 'R', a.port, a.width, a.value});
  return accesses;
}

std::string Describe(const std::vector<Access>& accesses) {
  std::string text;
  char line[64];
  for (const Access& a : accesses) {
    std::snprintf(line, sizeof line, "%c%d %04X %04lX\n", a.direction, a.width, a.port, static_cast<unsigned long>(a.value));
    text += line;
  }
  return text;
}

std::string WriteTempFile(const char* name, const std::string& text) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + std::to_string(GetCurrentProcessId()) + "_" + name;
  std::ofstream(path) << text;
  return path;
}

void LoadBenchIni(const std::string& text) {
  char error[256] = "";
  std::string path = WriteTempFile("norvak_bench_test.ini", text);
  ASSERT_EQ(NvBench_LoadConfig(path.c_str(), error, sizeof error), 0) << error;
  DeleteFileA(path.c_str());
}

std::string Violations() {
  std::string text;
  char line[256];
  for (DWORD i = 0; i < NvBench_ViolationCount(); ++i)
    if (NvBench_Violation(i, line, sizeof line)) text += std::string(line) + "\n";
  return text;
}
