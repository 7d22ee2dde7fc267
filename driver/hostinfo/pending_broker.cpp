// Placeholders until the broker hand-over lands: the driver's collections, and
// the hand-over calls as they behave without a loaded broker.
#include "hostinfo/pending_broker.h"

namespace brelix {

AiHardwareCollection AnalogInputCollection;
DiHardwareCollection DigitalInputCollection;
AoHardwareCollection AnalogOutputCollection;
DoHardwareCollection DigitalOutputCollection;

uint32_t ClearHardwareCollections() { return 0; }
uint32_t TransmitHardwareCollections() { return 0; }

}  // namespace brelix
