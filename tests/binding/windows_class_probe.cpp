// Child program of windows_class_test: binds a plug-and-play-only Bendo library (and a complete
// Kodra library) under the Windows version its process reports, and exits with
// 10 x version code + Bendo's availability flag (+ 10000 when the binding failed).
#include <windows.h>

#include <memory>

#include "binding/entry_points.h"
#include "binding/norvak_routines.h"
#include "catalogue/board_description.h"
#include "catalogue/library_names.h"
#include "core/windows_version.h"
#include "recording_script.h"

int main() {
  using namespace brelix;
  uint32_t code = 0;
  GetWindowsVersionCode(&code);
  WindowsVersionCode = code;
  auto record = std::make_unique<BoardDescription>();
  record->LibraryIndex = kLibraryBendo;
  record->LibraryHandles[kLibraryKodra] = otherlibs::LoadFlavour("complete", "Kodra_D.DLL");
  record->LibraryHandles[kLibraryBendo] = otherlibs::LoadFlavour("plug_and_play", "Bendo_D.DLL");
  uint32_t result = BindLibraries_Norvak(record.get(), nullptr, nullptr, 0);
  return static_cast<int>(code * 10 + LibraryAvailableFlags[kLibraryBendo - 1] +
                          (result != 0 ? 10000 : 0));
}
