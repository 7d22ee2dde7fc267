#pragma once
#include <windows.h>

namespace brelix {

// The module handle of Brelix.dll (or of the test program that links the core statically).
void SetDriverModule(HINSTANCE module);
HINSTANCE DriverModule();

}  // namespace brelix
