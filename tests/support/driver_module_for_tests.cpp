// Test programs that link the driver core carry its resources themselves: the core's module handle
// is the program's own.
#include <windows.h>

#include "core/dll_main.h"

namespace {

struct UseProgramAsDriverModule {
  UseProgramAsDriverModule() { brelix::SetDriverModule(GetModuleHandleA(nullptr)); }
} g_use_program_as_driver_module;

}  // namespace
