#include "family_interfaces.h"
#include "family_traits.h"

namespace kodra {

const FamilyTraits kFamilyTraits = {&boardlib::kLumetInterface, 0x1234, 0x5672};

}  // namespace kodra
