#pragma once
// The analog and digital output buffers: the host writes blocks of 16-bit values through the
// buffer exports, and the acquisition pass drains one value per used output channel per pass.
#include <atomic>
#include <cstdint>

namespace brelix {

struct OutputBuffer {
  std::atomic<uint16_t*> storage{nullptr};  // size values, or none
  std::atomic<uint32_t> size{0};            // values
  std::atomic<uint32_t> mode{0};            // 0 drained by the output step; else only filled
  std::atomic<uint32_t> skip{0};            // passes to let go by before the first output
  std::atomic<uint32_t> writeIndex{0};      // where the host writes its next block
  std::atomic<uint32_t> readIndex{0};       // next value to output
  std::atomic<uint32_t> pending{0};         // values advanced by the host and not yet output
};

extern OutputBuffer AnalogOutputBuffer;
extern OutputBuffer DigitalOutputBuffer;

// Measurement start: both buffers write and read from their beginning again.
void ResetOutputBufferIndexes();

// End of every completed acquisition pass: one value per used channel, when a whole frame is
// pending (every frame the host advanced is output, the last one included).
void AnalogOutputStep();
void DigitalOutputStep();

}  // namespace brelix
