// Binding the board libraries' entry points by name, and the library version check.
#include <windows.h>

#include <cstring>

#include "binding/entry_points.h"
#include "core/error_report.h"
#include "binding/norvak_routines.h"
#include "catalogue/library_names.h"

namespace brelix {

namespace {

constexpr uint32_t kFirstCountedLibrary = 1;
constexpr uint32_t kLastCountedLibrary = 14;  // only libraries 1-14 decide result 19
constexpr uint32_t kLastVersionCheckedLibrary = 4;

FARPROC& PointerOf(const EntryPointRow& row) {
  return *reinterpret_cast<FARPROC*>(reinterpret_cast<char*>(&BoardLibraryEntryPoints) + row.offset);
}

bool VariantApplies(EntryVariant variant, uint32_t version_code) {
  switch (variant) {
    case EntryVariant::Always: return true;
    case EntryVariant::DirectPort: return IsDirectPortClass(version_code);
    case EntryVariant::PlugAndPlay: return IsPlugAndPlayClass(version_code);
  }
  return false;
}

// Binds every row of library k from `handle`; returns true when the library is complete.
bool BindLibrary(uint32_t k, HMODULE handle, uint32_t version_code) {
  bool complete = handle != nullptr;
  for (const EntryPointRow& row : kEntryPointRows) {
    if (row.library != k) continue;
    FARPROC& pointer = PointerOf(row);
    pointer = nullptr;
    if (handle == nullptr || !VariantApplies(row.variant, version_code)) continue;
    pointer = GetProcAddress(handle, row.name);
    if (pointer == nullptr && row.required != 0) complete = false;
  }
  if (!complete) {
    // A missing library keeps no pointer: its hooks then fail with 11 instead of calling a part
    // of an unusable library.
    for (const EntryPointRow& row : kEntryPointRows) {
      if (row.library == k) PointerOf(row) = nullptr;
    }
  }
  return complete;
}

struct VersionEntries {
  FARPROC dll_version;
  FARPROC driver_version;
};

VersionEntries VersionEntriesOf(uint32_t library) {
  const BoardLibraryEntryPointTable& t = BoardLibraryEntryPoints;
  switch (library) {
    case kLibraryGosta: return {t.Gosta_GetDllVersion, t.Gosta_GetDriverVersion};
    case kLibraryLumet: return {t.Lumet_GetDllVersion, t.Lumet_GetDriverVersion};
    case kLibraryMorsk: return {t.Morsk_GetDllVersion, t.Morsk_GetDriverVersion};
    case kLibraryKodra: return {t.Kodra_GetDllVersion, t.Kodra_GetDriverVersion};
    default: return {nullptr, nullptr};
  }
}

// The record's version value truncated to an integer, low 16 bits (out-of-range values read 0).
uint16_t RequiredVersion(double value) {
  if (!(value >= 0.0) || value >= 4294967296.0) return 0;
  return static_cast<uint16_t>(static_cast<uint32_t>(value));
}

}  // namespace

uint32_t BindLibraries_Norvak(BoardDescription* R, DeviceSettings*, ErrorReport*, uint32_t dev) {
  if (R == nullptr || dev >= kBoardCount) return kHardwareNotFound;
  const BoardDescription& record = R[dev];
  if (record.LibraryIndex == 0 && record.LibraryHandles[0] == nullptr) return kNoBoardLibrary;
  bool any_counted = false;
  for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) {
    bool available = BindLibrary(k, record.LibraryHandles[k], WindowsVersionCode);
    LibraryAvailableFlags[k - 1] = available ? 1 : 0;
    if (available && k >= kFirstCountedLibrary && k <= kLastCountedLibrary) any_counted = true;
  }
  return any_counted ? kErrorNone : kBoardLibraryTooOld;
}

uint32_t CheckLibraryVersion_Norvak(BoardDescription* R, DeviceSettings*, ErrorReport*,
                                    uint32_t dev) {
  if (R == nullptr || dev >= kBoardCount) return kHardwareNotFound;
  const BoardDescription& record = R[dev];
  if (record.LibraryIndex < 1 || record.LibraryIndex > kLastVersionCheckedLibrary) return kErrorNone;
  VersionEntries entries = VersionEntriesOf(record.LibraryIndex);
  if (entries.dll_version == nullptr || entries.driver_version == nullptr) return kBoardLibraryTooOld;
  uint16_t version = EntryAs<EntryDllVersion>(entries.dll_version)();
  uint16_t driver_version = 0;
  EntryAs<EntryDriverVersion>(entries.driver_version)(&driver_version);
  uint16_t required = RequiredVersion(record.LibraryVersion);
  return version < required ? kBoardLibraryTooOld : kErrorNone;
}

}  // namespace brelix
