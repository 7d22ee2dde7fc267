#pragma once
#include <windows.h>

namespace brelix {

// Loads a library the system names by bare file name ("Pivlib.dll", a board library, ...) by full
// path only: first from the folder of the module that asks (`requester`, null = Brelix itself),
// then the host program's folder, then the Windows system folder. Never the current directory or
// PATH. Returns null when the name is not a bare file name or no folder holds it.
HMODULE LoadLibraryByName(const char* file_name, HMODULE requester = nullptr);

}  // namespace brelix
