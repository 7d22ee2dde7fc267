// What tells the libraries of the NV-104/NV-105 family and its NV-102 sibling apart. The family code
// is compiled once per library; each library defines its own traits.
#pragma once

#include <windows.h>

namespace kodra {

struct FamilyTraits {
  const GUID* interfaceClass;
  WORD pciVendor;
  WORD pciDevice;
};

extern const FamilyTraits kFamilyTraits;

}  // namespace kodra
