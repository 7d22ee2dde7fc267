#include <windows.h>

#include "core/dll_main.h"

namespace brelix {

namespace {
HINSTANCE g_module = nullptr;
}

void SetDriverModule(HINSTANCE module) { g_module = module; }
HINSTANCE DriverModule() { return g_module; }

}  // namespace brelix
