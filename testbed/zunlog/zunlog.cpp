// Stand-in trace library. Every call appends one line to ZUNLOG.LOG beside the DLL:
//   "<level>\t<text>"       for a trace line
//   "#StartTraceOutput"     and "#StopTraceOutput" for the two switches
// StartTraceOutput answers the value of [Zunlog] "StartResult" in ZUNLOG.INI beside the DLL
// (1 when the file or key is missing).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

HMODULE g_self = nullptr;
std::mutex g_file_lock;

std::string BesideSelf(const char* name) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(g_self, path, MAX_PATH);
  std::string folder(path, length < MAX_PATH ? length : 0);
  size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + name;
}

void AppendLine(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_file_lock);
  FILE* log = std::fopen(BesideSelf("ZUNLOG.LOG").c_str(), "ab");
  if (log == nullptr) return;
  std::fprintf(log, "%s\n", line.c_str());
  std::fclose(log);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl Zunlog(uint32_t level, const char* text) {
  AppendLine(std::to_string(level) + "\t" + (text != nullptr ? text : ""));
  return 1;
}

__declspec(dllexport) int __cdecl SetTraceIDColor() { return 1; }
__declspec(dllexport) int __cdecl SetTraceIDMedium() { return 1; }
#ifndef ZUNLOG_WITHOUT_ID_FILE
__declspec(dllexport) int __cdecl SetTraceIDFile() { return 1; }
#endif

__declspec(dllexport) uint32_t __cdecl StartTraceOutput() {
  AppendLine("#StartTraceOutput");
  return GetPrivateProfileIntA("Zunlog", "StartResult", 1, BesideSelf("ZUNLOG.INI").c_str());
}

__declspec(dllexport) void __cdecl StopTraceOutput() { AppendLine("#StopTraceOutput"); }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}
