#include "binding/entry_points.h"

#include <cstring>

namespace brelix {

BoardLibraryEntryPointTable BoardLibraryEntryPoints;
uint32_t LibraryAvailableFlags[kBoardLibraryCount];

const EntryPointRow kEntryPointRows[kEntryPointCount] = {
#define BRELIX_ENTRY_ROW(library, member, name, variant, required) \
  {library, name, EntryVariant::variant, required, offsetof(BoardLibraryEntryPointTable, member)},
    BRELIX_BOARD_ENTRY_POINTS(BRELIX_ENTRY_ROW)
#undef BRELIX_ENTRY_ROW
};

bool IsDirectPortClass(uint32_t version_code) {
  return (version_code >= 1 && version_code <= 6) || version_code == 99 || version_code == 101 ||
         version_code == 102;
}

bool IsPlugAndPlayClass(uint32_t version_code) {
  return version_code == 7 || version_code == 103 || version_code == 104;
}

void ForgetBoundEntryPoints() {
  std::memset(&BoardLibraryEntryPoints, 0, sizeof(BoardLibraryEntryPoints));
  std::memset(LibraryAvailableFlags, 0, sizeof(LibraryAvailableFlags));
}

}  // namespace brelix
