// Placeholders for the ISA family hooks the hook layer has not built yet (see
// pending_family_hooks.h). When a family's hooks of one direction are written, delete its line.
#include "catalogue/models/isa_family_hooks.h"
#include "catalogue/models/pending_family_hooks.h"

namespace brelix {

BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_PENDING_ANALOG_INPUT)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_PENDING_ANALOG_OUTPUT)
#define BRELIX_ISA_PENDING_DIGITAL_WORD(F) \
  BRELIX_PENDING_DIGITAL_INPUT(F, ) BRELIX_PENDING_DIGITAL_OUTPUT(F, )
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_PENDING_DIGITAL_WORD)
#undef BRELIX_ISA_PENDING_DIGITAL_WORD
BRELIX_PENDING_DIGITAL_INPUT(Vemlo, _Port)
BRELIX_PENDING_DIGITAL_OUTPUT(Vemlo, _Port)

}  // namespace brelix
