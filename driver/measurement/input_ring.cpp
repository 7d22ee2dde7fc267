#include "measurement/input_ring.h"

#include <cstring>

#include "broker/meas_status.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "core/pending.h"
#include "engine/channel_use.h"
#include "hostinfo/host_device_info.h"
#include "measurement/measurement_state.h"
#include "measurement/measurement_memory.h"

namespace brelix {

InputRingState InputRing;
std::atomic<uint32_t> InputRingPolling{0};

namespace {

// Words the host can read: negative when the reader is ahead of the writer.
int32_t AvailableWords() {
  const uint32_t write = InputRing.WritePosition.load();
  const uint32_t read = InputRing.ReadPosition.load();
  const uint32_t size = InputRing.Size.load();
  const uint32_t words = InputRing.Wrapped.load() != 0 ? write + size - read : write - read;
  return static_cast<int32_t>(words);
}

// One value per used analog input, device after device, while a polling measurement measures.
void PollingRead() {
  if (InputRingPolling.load() != 1 || EngineStatusWord.load() != kStatusMeasuring) return;
  const uint32_t devices = DeviceSettingsArray[0].NumInstalledBoards;
  uint32_t offset = 0;
  for (uint32_t d = 0; d < devices && d < kMaxDevices; ++d) {
    const uint32_t used = DeviceSettingsArray[d].AIChannelsUsed;
    for (uint32_t i = 0; i < used; ++i) {
      const uint32_t local = DeviceLocalAIChannel(d, i);
      double volts = 0.0;
      DRV_ReadAnalogInputPolling(local + offset, local, &volts, d);
      const float value = static_cast<float>(volts);
      PushInputValue(&value);
    }
    offset += ChannelDeviceMap.AnalogInput[d].ChannelCount;
  }
}

}  // namespace

void ResetEngineState() {
  MeasurementRunning = 0;
  EngineStatusWord = 0;
  FreeInputRing();
  InitialiseInputRing();
}

void InitialiseInputRing() {
  InputRing.Size = 0;
  InputRing.WritePosition = 0;
  InputRing.ReadPosition = 0;
  InputRing.HostBlock = kDefaultHostBlockWords;
}

void FreeInputRing() {
  uint16_t* storage = InputRing.Storage.exchange(nullptr);
  FreeGlobalBlock(storage);
}

void RewindInputRing() {
  InputRing.WritePosition = 0;
  InputRing.ReadPosition = 0;
  InputRing.Wrapped = 0;
  InputRing.Overflow = 0;
}

namespace {

// The writer met the reader: the ring takes nothing more until the next start.
void StopAtOverflow() {
  InputRing.Overflow = 1;
  MarkInputFailure();
  char text[kTextBufferSize] = "";
  LoadDriverStringInto(kBufferFullStringId, text, sizeof text);
  std::memcpy(MeasStatusRecord.StateText, text, kStateTextLength);
}

// Words from the write position on that the ring takes with neither a wrap nor an overflow
// check that could stop it: every word but the last before the end, and, once the writer has
// wrapped, every word that leaves it short of the reader. Only the writer sets the wrapped
// flag, and the reader only moves on or back to the start with the flag cleared, so a word
// counted here is one the word-by-word append also stores and passes.
uint32_t WordsBeforeBoundary(uint32_t write, uint32_t size) {
  uint32_t words = size - 1 - write;
  if (InputRing.Wrapped.load() != 0) {
    const uint32_t read = InputRing.ReadPosition.load();
    const uint32_t before_reader = read > write ? read - 1 - write : 0;
    if (before_reader < words) words = before_reader;
  }
  return words;
}

}  // namespace

void PushInputWord(uint16_t word) {
  uint16_t* storage = InputRing.Storage.load();
  const uint32_t size = InputRing.Size.load();
  if (InputRing.Overflow.load() != 0 || storage == nullptr || size == 0) return;
  uint32_t write = InputRing.WritePosition.load();
  if (write >= size) write = 0;
  storage[write] = word;
  // Release stores: the word is visible before the position that covers it, without the full
  // fence a sequentially consistent store costs on every word.
  if (++write >= size) {
    write = 0;
    InputRing.Wrapped.store(1, std::memory_order_release);
  }
  InputRing.WritePosition.store(write, std::memory_order_release);
  if (InputRing.Wrapped.load() != 0 && write >= InputRing.ReadPosition.load()) StopAtOverflow();
}

void PushInputValue(const void* value) {
  uint32_t bits;
  std::memcpy(&bits, value, sizeof bits);
  PushInputWord(static_cast<uint16_t>(bits & 0xFFFFu));
  PushInputWord(static_cast<uint16_t>(bits >> 16));
}

// A value's words are its bytes in memory order, low half first.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ring words are the values' bytes");

void PushInputValues(const float* values, uint32_t count) {
  while (count > 0) {
    uint16_t* storage = InputRing.Storage.load();
    const uint32_t size = InputRing.Size.load();
    if (InputRing.Overflow.load() != 0 || storage == nullptr || size == 0) return;
    const uint32_t write = InputRing.WritePosition.load();
    const uint32_t room = write < size ? WordsBeforeBoundary(write, size) / 2 : 0;
    if (room == 0) {
      // At the end or the reader: the value goes word by word, which wraps or stops exactly.
      PushInputValue(values);
      ++values;
      --count;
      continue;
    }
    // Copied in one piece, then covered by one release store of the position.
    const uint32_t run = count < room ? count : room;
    std::memcpy(storage + write, values, run * sizeof(float));
    InputRing.WritePosition.store(write + 2 * run, std::memory_order_release);
    values += run;
    count -= run;
  }
}

}  // namespace brelix

using namespace brelix;

BRELIX_EXPORT uint32_t DRV_SetInputBufferSize(uint32_t words) {
  HostDeviceInfo* record = HostRecord.load();
  if (record == nullptr) return 0;
  if (MeasurementRunning.load() != 0) {
    record->PendingError = kMessageExperimentRunning;
    return 0;
  }
  FreeInputRing();
  if (words == 0) return 1;
  void* storage = AllocateGlobalBlock(uint64_t{2} * words);
  if (storage == nullptr) {
    InputRing.Size = 0;
    record->InputRingWords = 0;
    ReportError(kMessageCannotAllocate, kTitleVendorOfDevice0, kLineRingAllocation);
    return 0;
  }
  InputRing.Size = words;
  record->InputRingWords = words;
  InputRing.WritePosition = 0;
  InputRing.ReadPosition = 0;
  InputRing.Storage = static_cast<uint16_t*>(storage);
  return 1;
}

BRELIX_EXPORT uint32_t DRV_GetInputBufStatus() {
  if (HostRecord.load() == nullptr) return 0;
  PollingRead();
  const int32_t available = AvailableWords();
  const uint32_t size = InputRing.Size.load();
  // Without storage nothing is readable.
  if (size == 0 || InputRing.Storage.load() == nullptr) return 0;
  // A host that advanced past the writer has nothing to read (a negative count would otherwise read
  // as a huge one, and divide by a zero hundredth of a small ring).
  const uint32_t words = available > 0 ? static_cast<uint32_t>(available) : 0;
  MeasStatusRecord.FillPercentage =
      words < kFillPercentageThreshold ? words * 100 / size : words / (size / 100);
  return words >= InputRing.HostBlock.load() ? 1 : 0;
}

BRELIX_EXPORT uint32_t DRV_GetInputBuf() {
  if (HostRecord.load() == nullptr) return 0;
  uint16_t* storage = InputRing.Storage.load();
  if (storage == nullptr) return 0;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(storage + InputRing.ReadPosition.load()));
}

BRELIX_EXPORT uint32_t DRV_AdvanceInputBuf() {
  if (HostRecord.load() == nullptr) return 0;
  const uint32_t block = InputRing.HostBlock.load();
  const uint64_t read = uint64_t{InputRing.ReadPosition.load()} + block;
  if (read + block > InputRing.Size.load()) {
    // The flag goes first: a writer that has wrapped must never see the reader at the start while
    // the flag still says it is behind, or it would take the ring for full.
    InputRing.Wrapped = 0;
    InputRing.ReadPosition = 0;
  } else {
    InputRing.ReadPosition = static_cast<uint32_t>(read);
  }
  return 1;
}
