#include "engine/multi_speed_ring.h"

#include <cstddef>

#include "broker/broker_calls.h"
#include "engine/engine_state.h"

namespace brelix {

// The collection keeps the current block index at byte 75040 and the write position inside the
// block at byte 75120.
static_assert(offsetof(AiHardwareCollection, write_position) == 75040, "current block index");
static_assert(offsetof(AiHardwareCollection, fill_index) == 75120, "write position in the block");

void CountAIOverrun(uint32_t device) {
  ++AIOverrunCount[device];
  if (AIOverrunCount[device] > DeviceSettingsArray[0].ThreadSettings.AD.BufferOverruns) {
    AnalogInputCollection.overrun_flag[device] = 1;
  }
}

void StoreMultiSpeedValue(uint32_t device, double value, bool count_overruns) {
  AiHardwareCollection& c = AnalogInputCollection;
  uint32_t& block_index = c.write_position[device];
  uint32_t& position = c.fill_index[device];
  const uint32_t block_values = c.block_size[device] * DeviceSettingsArray[device].MultiSpeedAIChannels;

  // Nothing is written outside the ring's 500 slots or past the end of a block.
  if (block_index < kBlockRingEntries && position < block_values) {
    double* block = reinterpret_cast<double*>(static_cast<uintptr_t>(c.block_ring[device][block_index]));
    if (block != nullptr) block[position] = value;
  }
  ++position;
  if (position + 1 <= block_values) return;

  position = 0;
  block_index = block_index == c.ring_length[device] + 1 ? 0 : block_index + 1;
  if (block_index >= kBlockRingEntries) block_index = 0;
  if (count_overruns) {
    uint32_t readers[kCollectionBoards] = {};
    BrokerGetReadPositionsAI(readers);
    const uint32_t reader = readers[device];
    if (reader > 1 && reader - 1 == block_index) CountAIOverrun(device);
  }
  BrokerTransmitAnalogInput(BrokerMode::Put);
  BrokerTransmitPrePostTriggers(BrokerMode::Put);
}

}  // namespace brelix
