#include "family_interfaces.h"
#include "family_traits.h"

namespace kodra {

const FamilyTraits kFamilyTraits = {&boardlib::kKodraInterface, 0x1234, 0x5678};

}  // namespace kodra
