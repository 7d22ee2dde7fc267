// The output buffers, their exports and the output steps of the acquisition pass. The two
// directions differ only in the host block field, the used-channel masks and the writer.
#include "output/output_buffers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "broker/meas_status.h"
#include "core/bit_utils.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/trace.h"
#include "hostinfo/host_device_info.h"
#include "output/engine_status_change.h"
#include "output/locked_samples.h"

namespace brelix {

OutputBuffer AnalogOutputBuffer;
OutputBuffer DigitalOutputBuffer;

namespace {

struct OutputDirection {
  OutputBuffer& buffer;
  uint32_t blockOffset;       // u32 values per host block
  uint32_t maskOffset;        // u32 used-channel masks, bit c = host channel c
  uint32_t secondMaskOffset;
  void (*write)(uint32_t channel, uint16_t value);
  const char* setModeName;
};

void WriteAnalogValue(uint32_t channel, uint16_t value) { DRV_WriteAnalogOutput(channel, value); }
void WriteDigitalValue(uint32_t channel, uint16_t value) { DRV_WriteDigitalOutput(channel, value); }

const OutputDirection kAnalogOutput{AnalogOutputBuffer,
                                    offsetof(HostDeviceInfo, AoBlockSize),
                                    offsetof(HostDeviceInfo, AoUsedMask),
                                    offsetof(HostDeviceInfo, SecondAoUsedMask),
                                    WriteAnalogValue,
                                    "DRV_SetAnalogOutputBufferMode"};
const OutputDirection kDigitalOutput{DigitalOutputBuffer,
                                     offsetof(HostDeviceInfo, DoBlockSize),
                                     offsetof(HostDeviceInfo, DoUsedMask),
                                     offsetof(HostDeviceInfo, SecondDoUsedMask),
                                     WriteDigitalValue,
                                     "DRV_SetDigitalOutputBufferMode"};

// A u32 field of the host record by its fixed offset; 0 without a record.
uint32_t HostWord(const HostDeviceInfo* host, uint32_t offset) {
  uint32_t value = 0;
  if (host != nullptr) std::memcpy(&value, reinterpret_cast<const uint8_t*>(host) + offset, sizeof value);
  return value;
}

uint32_t HostBlock(const OutputDirection& direction) {
  return HostWord(HostRecord.load(), direction.blockOffset);
}

uint32_t SetBufferMode(const OutputDirection& direction, uint32_t mode, uint32_t size,
                       uint32_t skip) {
  Trace(kTraceEntryPoints, direction.setModeName);
  OutputBuffer& buffer = direction.buffer;
  buffer.pending = 0;
  buffer.mode = mode;
  buffer.skip = skip;
  const uint64_t block = HostBlock(direction);
  uint64_t wanted = size;
  if (block > 1) wanted = (wanted + block / 2) / block * block;
  if (wanted == buffer.size.load()) return 1;
  buffer.size = 0;
  FreeLockedSamples(buffer.storage.exchange(nullptr));
  // Indexes into the storage that is gone would point past the new one.
  buffer.writeIndex = 0;
  buffer.readIndex = 0;
  buffer.storage = AllocLockedSamples(wanted);
  // A size beyond 32 bits never had storage; it is not kept.
  buffer.size = wanted <= UINT32_MAX ? static_cast<uint32_t>(wanted) : 0;
  return 1;
}

uint32_t BufferStatus(const OutputDirection& direction) {
  const OutputBuffer& buffer = direction.buffer;
  const uint64_t block = HostBlock(direction);
  const uint64_t size = buffer.size.load();
  if (size == 0 || block == 0 || buffer.storage.load() == nullptr) return 0;
  if (buffer.pending.load() + block <= size) return 1;
  ChangeEngineStatus(kStatusMeasuring, kStatusOutputBufferFull);
  return 0;
}

uint32_t BufferAddress(const OutputDirection& direction) {
  uint16_t* storage = direction.buffer.storage.load();
  if (storage == nullptr) return 0;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage + direction.buffer.writeIndex.load()));
}

uint32_t AdvanceBuffer(const OutputDirection& direction) {
  OutputBuffer& buffer = direction.buffer;
  // Without storage there is nothing the step could ever output.
  if (buffer.storage.load() == nullptr) return 1;
  const uint32_t block = HostBlock(direction);
  buffer.pending.fetch_add(block);
  const uint64_t write = uint64_t{buffer.writeIndex.load()} + block;
  buffer.writeIndex = write + block > buffer.size.load() ? 0 : static_cast<uint32_t>(write);
  return 1;
}

// Gives back `count` values the step has read; never below 0 (a mode change may reset the count
// meanwhile).
void ReleasePending(OutputBuffer& buffer, uint32_t count) {
  uint32_t pending = buffer.pending.load();
  while (!buffer.pending.compare_exchange_weak(pending, pending > count ? pending - count : 0)) {
  }
}

bool TakeSkip(OutputBuffer& buffer) {
  uint32_t skip = buffer.skip.load();
  do {
    if (skip == 0) return false;
  } while (!buffer.skip.compare_exchange_weak(skip, skip - 1));
  return true;
}

void OutputStep(const OutputDirection& direction) {
  OutputBuffer& buffer = direction.buffer;
  HostDeviceInfo* host = HostRecord.load();
  const uint32_t used =
      HostWord(host, direction.maskOffset) | HostWord(host, direction.secondMaskOffset);
  const uint32_t channels = CountSetBits(used);
  const uint16_t* storage = buffer.storage.load();
  const uint32_t size = buffer.size.load();
  if (channels == 0 || storage == nullptr || size == 0 || buffer.mode.load() != 0) return;
  if (buffer.pending.load() < channels) return;
  if (TakeSkip(buffer)) return;
  // The frame is copied out before its values count as output: only then may the host write the
  // next block over them.
  uint16_t frame[32];
  uint32_t read = buffer.readIndex.load();
  for (uint32_t i = 0; i < channels; ++i) {
    if (read >= size) read = 0;
    frame[i] = storage[read];
    if (++read == size) read = 0;
  }
  buffer.readIndex = read;
  ReleasePending(buffer, channels);
  // Every used channel of the 32, in ascending order, gets the next value of the frame.
  uint32_t i = 0;
  for (uint32_t rest = used; rest != 0; rest &= rest - 1)
    direction.write(static_cast<uint32_t>(__builtin_ctz(rest)), frame[i++]);
}

}  // namespace

void ResetOutputBufferIndexes() {
  for (OutputBuffer* buffer : {&AnalogOutputBuffer, &DigitalOutputBuffer}) {
    buffer->writeIndex = 0;
    buffer->readIndex = 0;
  }
}

void AnalogOutputStep() { OutputStep(kAnalogOutput); }
void DigitalOutputStep() { OutputStep(kDigitalOutput); }

}  // namespace brelix

using brelix::kAnalogOutput;
using brelix::kDigitalOutput;

BRELIX_EXPORT uint32_t DRV_SetAnalogOutputBufferMode(uint32_t mode, uint32_t size, uint32_t skip) {
  return brelix::SetBufferMode(kAnalogOutput, mode, size, skip);
}
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputStatus() { return brelix::BufferStatus(kAnalogOutput); }
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputBuf() { return brelix::BufferAddress(kAnalogOutput); }
BRELIX_EXPORT uint32_t DRV_AdvanceAnalogOutputBuf() { return brelix::AdvanceBuffer(kAnalogOutput); }

BRELIX_EXPORT uint32_t DRV_SetDigitalOutputBufferMode(uint32_t mode, uint32_t size, uint32_t skip) {
  return brelix::SetBufferMode(kDigitalOutput, mode, size, skip);
}
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputStatus() { return brelix::BufferStatus(kDigitalOutput); }
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputBuf() { return brelix::BufferAddress(kDigitalOutput); }
BRELIX_EXPORT uint32_t DRV_AdvanceDigitalOutputBuf() {
  return brelix::AdvanceBuffer(kDigitalOutput);
}

// Counter output has no buffer: fixed answers, no effect.
BRELIX_EXPORT uint32_t DRV_SetCounterOutputBufferMode(uint32_t, uint32_t, uint32_t) { return 1; }
BRELIX_EXPORT uint32_t DRV_GetCounterOutputStatus() { return 1; }
BRELIX_EXPORT uint32_t DRV_GetCounterOutputBuf() { return 0; }
BRELIX_EXPORT uint32_t DRV_AdvanceCounterOutputBuf() { return 1; }
