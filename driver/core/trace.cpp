#include "core/trace.h"

#include <windows.h>

#include "core/library_loader.h"
#include "core/proc_address.h"

namespace brelix {

namespace {

// The library's calls are caller-pops.
using TraceLineFn = int(__cdecl*)(uint32_t level, const char* text);
using StartOutputFn = uint32_t(__cdecl*)();
using StopOutputFn = void(__cdecl*)();

constexpr char kTraceLibraryName[] = "ZUNLOG.DLL";

std::atomic<HMODULE> g_library{nullptr};
std::atomic<TraceLineFn> g_line{nullptr};
StartOutputFn g_start = nullptr;
StopOutputFn g_stop = nullptr;

}  // namespace

std::atomic<uint32_t> TraceEnabled{0};
std::atomic<uint32_t> TraceLevel{0};

uint32_t BindTraceLibrary() {
  if (g_library.load() != nullptr) ReleaseTraceLibrary();
  TraceEnabled = 1;
  HMODULE library = LoadLibraryByName(kTraceLibraryName);
  if (library != nullptr) {
    auto line = ProcAddress<TraceLineFn>(library, "Zunlog");
    FARPROC color = GetProcAddress(library, "SetTraceIDColor");
    FARPROC medium = GetProcAddress(library, "SetTraceIDMedium");
    FARPROC file = GetProcAddress(library, "SetTraceIDFile");
    g_start = ProcAddress<StartOutputFn>(library, "StartTraceOutput");
    g_stop = ProcAddress<StopOutputFn>(library, "StopTraceOutput");
    if (line == nullptr || color == nullptr || medium == nullptr || file == nullptr ||
        g_start == nullptr || g_stop == nullptr) {
      TraceEnabled = 0;  // kept loaded, never called
    }
    g_line = line;
    g_library = library;
    if (TraceEnabled == 1) TraceEnabled = g_start();
  }
  return 1;
}

uint32_t ReleaseTraceLibrary() {
  HMODULE library = g_library.load();
  if (library != nullptr && TraceEnabled == 1) g_stop();
  g_library = nullptr;
  g_line = nullptr;
  g_start = nullptr;
  g_stop = nullptr;
  if (library != nullptr) FreeLibrary(library);
  return 1;
}

bool TraceActive() { return g_library.load() != nullptr && TraceEnabled.load() == 1; }

void Trace(uint32_t level, const char* text) {
  if (!TraceActive()) return;
  TraceLineFn line = g_line.load();
  if (line != nullptr) line(level, text);
}

}  // namespace brelix
