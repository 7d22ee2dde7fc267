// Placeholders for the output steps until they land: no buffered output is written.
#include "engine/engine_needs.h"

namespace brelix {

void AnalogOutputStep() {}
void DigitalOutputStep() {}

}  // namespace brelix
