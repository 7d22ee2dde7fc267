#pragma once
// The 23 board libraries by LibraryIndex, and their file names.
#include <cstdint>

namespace brelix {

enum LibraryIndexValue : uint32_t {
  kLibraryNone = 0,
  kLibraryGosta = 1, kLibraryLumet, kLibraryMorsk, kLibraryKodra, kLibraryHalvo, kLibraryVostra,
  kLibraryFeldar, kLibraryRuxen, kLibraryTrivel, kLibrarySolvek, kLibraryBrannik, kLibraryCestro,
  kLibraryVemlo, kLibraryYarrel, kLibraryWimbel, kLibraryOrlek, kLibraryTubrin, kLibrarySelko,
  kLibraryHamrik, kLibraryBendo, kLibraryFasker, kLibraryJovent, kLibraryPexto,
};

// File name of library `index` (1..23); "" for 0 or out of range.
const char* BoardLibraryFileName(uint32_t index);

}  // namespace brelix
