#pragma once
// The process-wide table of board-library entry points, the per-library availability flags and
// the two access classes of the Windows version code. The binding (BindLibraries_Norvak) is the
// only writer; every hook calls a board library only through these pointers, and only when the
// pointer is non-null (a null pointer gives 11).
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "binding/entry_point_list.h"
#include "catalogue/board_description.h"

namespace brelix {

enum class EntryVariant : uint32_t { Always, DirectPort, PlugAndPlay };

struct BoardLibraryEntryPointTable {
#define BRELIX_ENTRY_MEMBER(library, member, name, variant, required) FARPROC member;
  BRELIX_BOARD_ENTRY_POINTS(BRELIX_ENTRY_MEMBER)
#undef BRELIX_ENTRY_MEMBER
};

constexpr uint32_t kEntryPointCount = 411;
static_assert(sizeof(BoardLibraryEntryPointTable) == kEntryPointCount * sizeof(FARPROC));

extern BoardLibraryEntryPointTable BoardLibraryEntryPoints;
// Entry k-1 for library k: 1 when it has a handle and every required name of the sets that apply
// to the running Windows is bound.
extern uint32_t LibraryAvailableFlags[kBoardLibraryCount];

// One row of the binding table.
struct EntryPointRow {
  uint32_t library;
  const char* name;
  EntryVariant variant;
  uint32_t required;
  size_t offset;  // of the row's pointer in BoardLibraryEntryPointTable
};
extern const EntryPointRow kEntryPointRows[kEntryPointCount];

inline FARPROC EntryPointOf(const EntryPointRow& row) {
  return *reinterpret_cast<const FARPROC*>(reinterpret_cast<const char*>(&BoardLibraryEntryPoints) +
                                           row.offset);
}

// Windows version classes: direct-port 1-6, 99, 101, 102; plug-and-play 7, 103, 104; 0 neither.
bool IsDirectPortClass(uint32_t version_code);
bool IsPlugAndPlayClass(uint32_t version_code);

// Nulls every pointer and clears every availability flag (after the libraries were freed).
void ForgetBoundEntryPoints();

// Calls a bound entry point as `Signature` (a stdcall function type). The caller tests for null.
template <typename Signature>
Signature* EntryAs(FARPROC pointer) {
  return reinterpret_cast<Signature*>(reinterpret_cast<void (*)()>(pointer));
}

// Calls `pointer` as `Signature` when it is bound and stores its result; returns false, calling
// nothing, when it is null (the caller then returns 11).
template <typename Signature, typename Result, typename... Args>
bool CallBound(FARPROC pointer, Result* result, Args... args) {
  if (pointer == nullptr) return false;
  *result = EntryAs<Signature>(pointer)(args...);
  return true;
}

// Signatures of the entry points the opening and version routines call. Statuses are 16-bit,
// 0 = success.
using EntryStatusNoArgs = uint16_t __stdcall();
using EntryStatusCount = uint16_t __stdcall(uint16_t* count);
using EntrySearchCard = uint16_t __stdcall(uint16_t* count, uint32_t card_id);
using EntryConfigAddressSpace = uint16_t __stdcall(uint16_t card, uint32_t* base, uint16_t* irq,
                                                   uint16_t* subsystem_vendor,
                                                   uint16_t* subsystem_id, uint16_t* aux,
                                                   uint16_t* bus, uint16_t* device);
using EntryOutputByte = uint16_t __stdcall(uint16_t port, uint8_t value);
using EntryActiveBoard = uint16_t __stdcall(uint16_t board);
using EntryCheckAddress = uint16_t __stdcall(uint16_t base);
using EntryDllVersion = uint16_t __stdcall();
using EntryDriverVersion = uint16_t __stdcall(uint16_t* version);

}  // namespace brelix
