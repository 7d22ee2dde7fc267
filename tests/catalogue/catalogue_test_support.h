#pragma once
// Small helpers shared by the catalogue tests.
#include <cstring>

#include "catalogue/board_catalogue.h"

namespace brelix::testing_support {

// True when the model's description function describes (a pending one returns null).
inline bool IsDescribed(const CatalogueModel& model) {
  static BoardDescription scratch;
  std::memset(&scratch, 0, sizeof(scratch));
  return model.describe(&scratch) != nullptr;
}

// True when every byte of the record is zero apart from LibraryHandles.
inline bool IsZeroApartFromHandles(const BoardDescription& record) {
  BoardDescription copy;
  std::memcpy(&copy, &record, sizeof(copy));
  std::memset(copy.LibraryHandles, 0, sizeof(copy.LibraryHandles));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&copy);
  for (size_t i = 0; i < sizeof(copy); ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

template <size_t N>
bool EndsInsideWidth(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

}  // namespace brelix::testing_support
