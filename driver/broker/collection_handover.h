#pragma once
// Building the driver's hardware collections from the configured devices and handing them to the
// broker. Positions are device numbers: the entry of device d sits at position d (devices 10 and
// above are left out); analog-input expansion entries take the positions after the last
// configured device. Positions in between stay zero (channel count 0) and every count is the
// highest position in use plus one.
#include <cstdint>

namespace brelix {

constexpr uint32_t kInterfaceNumberStringId = 30600;  // "3", written as "Drv-Interface"
constexpr uint32_t kInterfaceNumberMax = 9;           // characters of that text

// Zeroes the four collections and the five counts (not the pre/post-trigger list). 1 when it
// cleared, 0 when the broker is not usable.
uint32_t ClearHardwareCollections();

// Writes the boards offered per direction, puts the analog-input collection, the pre/post-trigger
// list and the digital-input, analog-output and digital-output collections, then writes
// "Drv-Interface" into Ovrin.INI. 1 when it handed over, 0 when the broker is not usable.
uint32_t TransmitHardwareCollections();

// Acquisition-mode codes of the board's rate fields.
enum class RateSource { Board, Polling, None };
RateSource RateSourceOfMode(uint32_t mode_code);

}  // namespace brelix
