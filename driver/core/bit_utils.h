#pragma once
#include <cstdint>

namespace brelix {

// Number of set bits among bits 0..31.
uint32_t CountSetBits(uint32_t value);

// Mask windows never reach past this many words (the host's used-channel masks).
constexpr uint32_t kMaskWordLimit = 32;

// Position 16 * (word - first) + bit of the set bit with index n (counted from 0) in the words
// masks[first] .. masks[first + span]; 0 when the window holds fewer than n + 1 set bits (the same
// answer as for bit 0 of the first word). Words from kMaskWordLimit on are never read.
uint32_t FindNthSetBit(const uint16_t* masks, uint32_t first, uint32_t n, uint32_t span);

}  // namespace brelix
