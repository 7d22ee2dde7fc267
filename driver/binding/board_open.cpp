#include "binding/hook_codes.h"
#include "binding/norvak_routines.h"

namespace brelix {

// The error-report dialog keeps its own text: nothing is written.
uint32_t ErrorMsg_Norvak(char*, uint32_t) { return kSuccess; }

}  // namespace brelix
