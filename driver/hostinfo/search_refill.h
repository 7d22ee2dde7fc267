// The host's view after a hardware search: the search may change the
// configured devices after the information fill ran, so the fill runs again
// whenever it did.
#pragma once

#include <cstdint>

namespace brelix {

// A fingerprint of everything the information fill and the identity strings
// read: the device count, the configured records, the settings they index and
// the driver mode.
uint64_t HostInformationFingerprint();

// Runs `search` (the hardware search) and, when it changed the configuration,
// fills the host information again, and the identity strings as well when
// `identityToo` (callers that write them right afterwards pass false).
// Returns true when it filled again.
bool SearchHardwareAndRefill(void (*search)(), bool identityToo);

}  // namespace brelix
