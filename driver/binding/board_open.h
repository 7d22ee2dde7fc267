#pragma once
// Opening and closing a device's board library, the shared Init/Done skeletons, the per-library
// lock and the error-report fill that every board routine uses.
#include <cstdint>
#include <mutex>

#include "binding/norvak_routines.h"
#include "catalogue/board_description.h"

namespace brelix {

// 0 when R[dev]'s library is open (now or already), 11 when it cannot be opened. E is not used.
// The library-in-use flags are those of the live settings record 0 (DeviceSettingsArray[0]).
// Nothing is called for a library index outside 1..23, an unavailable library, or (for the
// families with two entry-point sets) a Windows in neither access class.
DeviceHook OpenBoardLibrary;

// The open-once step of an Init routine: opens the library unless S[dev] already holds it and
// marks the device. 0, or 11 when the open failed. Always goes through OpenBoardLibrary, which
// returns at once while the library is open, so a library closed by CloseCard is opened again.
uint32_t OpenOnceForDevice(BoardDescription* R, DeviceSettings* S, ErrorReport* E, uint32_t dev);

// The Done step: clears the device's DriverInitialised; the library stays open. Always 0.
uint32_t ReleaseForDevice(DeviceSettings* S, uint32_t dev);

// Serialises a board selection and the library calls that follow it, per board library, between
// the engine threads and the host thread. Index 0 or out of range shares one lock.
std::recursive_mutex& BoardLibraryMutex(uint32_t library_index);
class BoardLibraryLock {
 public:
  explicit BoardLibraryLock(uint32_t library_index) : lock_(BoardLibraryMutex(library_index)) {}

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

// Fills every field of the ErrorReport before a routine returns 21. `prefix` is the library's
// entry-point prefix ("Kodra"), `entry` the operation ("Card0_StartScan"); texts are cut to fit.
void FillErrorReport(ErrorReport* E, const char* routine, const char* prefix, const char* entry,
                     uint16_t status, const char* source_file, uint32_t line, uint32_t dev);

}  // namespace brelix
