// Placeholder until the trace output lands: no trace library, no line.
#include "hostinfo/pending_life.h"

namespace brelix {

void SendTraceLine(uint32_t, const char*) {}

}  // namespace brelix
