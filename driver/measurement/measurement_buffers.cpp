// The buffers a measurement start allocates. The driver keeps its own list of them, so the stop
// (or the next start after a refused one) frees exactly these, never an address a module left in
// a collection.
#include <algorithm>
#include <vector>

#include "broker/broker_binding.h"
#include "measurement/measurement_buffers.h"
#include "measurement/measurement_internal.h"
#include "measurement/measurement_memory.h"

namespace brelix {

namespace {

std::vector<void*> g_owned;

bool Owned(uint32_t address, const std::vector<void*>& sorted) {
  void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
  return address != 0 && std::binary_search(sorted.begin(), sorted.end(), p);
}

template <size_t N>
void ForgetOwned(uint32_t (&addresses)[N], const std::vector<void*>& sorted) {
  for (uint32_t& a : addresses) {
    if (Owned(a, sorted)) a = 0;
  }
}

}  // namespace

void* TakeMeasurementBlock(uint64_t bytes) {
  void* block = AllocateGlobalBlock(bytes);
  if (block != nullptr) g_owned.push_back(block);
  return block;
}

uint32_t BlockAddress(void* block) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)); }

void ReleaseMeasurementBuffers() {
  for (uint32_t d = 0; d < kMaxDevices; ++d) {
    DeviceSettings& s = DeviceSettingsArray[d];
    s.SimulatedBlock = nullptr;
    s.RawBlock = nullptr;
    s.StagingBlock = nullptr;
    s.RawDIBlock = nullptr;
    for (void*& p : s.DIPortBlocks) p = nullptr;
  }
  if (g_owned.empty()) return;
  std::vector<void*> sorted = g_owned;
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t d = 0; d < kCollectionBoards; ++d) {
    ForgetOwned(AnalogInputCollection.block_ring[d], sorted);
    ForgetOwned(DigitalInputCollection.block_ring[d], sorted);
  }
  ForgetOwned(AnalogOutputCollection.mode1_buffer[0], sorted);
  ForgetOwned(AnalogOutputCollection.mode1_buffer[1], sorted);
  ForgetOwned(AnalogOutputCollection.mode2_buffer, sorted);
  ForgetOwned(DigitalOutputCollection.mode1_buffer[0], sorted);
  ForgetOwned(DigitalOutputCollection.mode1_buffer[1], sorted);
  ForgetOwned(DigitalOutputCollection.mode2_buffer, sorted);
  for (void* block : g_owned) FreeGlobalBlock(block);
  g_owned.clear();
  // The modules must not read the freed blocks through their copies.
  BrokerTransmitAnalogInput(BrokerMode::Put);
  BrokerTransmitDigitalInput(BrokerMode::Put);
  BrokerTransmitAnalogOutput(BrokerMode::Put);
  BrokerTransmitDigitalOutput(BrokerMode::Put);
}

void ReleasePrePostBuffers() {
  for (DeviceSettings& s : DeviceSettingsArray) {
    FreeHeapBlock(s.PrePostSampleBuffer);
    FreeHeapBlock(s.PrePostWorkBuffer);
    s.PrePostSampleBuffer = nullptr;
    s.PrePostWorkBuffer = nullptr;
  }
}

}  // namespace brelix
