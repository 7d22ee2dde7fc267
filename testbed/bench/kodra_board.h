// Register model of an NV-104 / NV-105 board: four I/O ranges, a command register with a
// handshake, an 8254 pacer, a conversion FIFO, two D/A channels and a 16-bit digital port.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "bench_machine.h"
#include "signal_source.h"
#include "timer8254.h"

namespace bench {

// Sizes of the four I/O ranges (timer, command/status, digital, A/D and D/A).
constexpr std::array<WORD, 4> kKodraBarSizes = {0x10, 0x08, 0x04, 0x08};
constexpr WORD kKodraVendorId = 0x1234;
constexpr WORD kKodraDeviceId = 0x5678;
constexpr int kKodraChannels = 32;

// Status register bits.
constexpr WORD kStatusCounter2Out = 0x0001;
constexpr WORD kStatusHandshake = 0x0004;
constexpr WORD kStatusTriggerSeen = 0x0008;
constexpr WORD kStatusFifoReady = 0x0060;
constexpr WORD kStatusFifoOverflow = 0x0020;

class KodraBoard : public PortHandler {
 public:
  KodraBoard(Machine& machine, const NvBenchKodraConfig& config);

  const NvBenchKodraConfig& Config() const { return config_; }
  DWORD Read(WORD port, int width) override;
  void Write(WORD port, int width, DWORD value) override;

  WORD PeekStatus();
  // Takes the conversions the pacer has made by now.
  void RunPacer();
  WORD ExpectedRaw(int channel, WORD code) const;
  DWORD ManualTicks(DWORD ticks);
  void SetFault(int fault, DWORD value);

  std::array<NvBenchSignal, kKodraChannels> signals{};
  std::array<WORD, 2> da{};
  WORD digitalOut = 0, digitalIn = 0;
  bool manualPacer = false;
  bool triggerSeen = false;
  std::vector<WORD> commands, directWords;
  // The priority of the thread that touched the board last, taken when another thread comes.
  DWORD lastThreadId = 0;
  int lastThreadPriority = THREAD_PRIORITY_ERROR_RETURN;
  std::deque<WORD> fifo;

 private:
  struct ScanEntry {
    int channel;
    int setting;
  };
  int RangeOf(WORD port) const;
  void NoteThread();
  WORD ReadStatus();
  void WriteCommandRegister(WORD word);
  void Execute(WORD command);
  void SetHandshake(bool target);
  void ConvertNext(uint64_t atNs);
  void Convert(int channel, int setting, uint64_t atNs);
  void ClearFifo();
  InputRange RangeOfSetting(int setting) const;

  Machine& machine_;
  NvBenchKodraConfig config_;
  Timer8254 timer_;

  bool handshake_ = false;
  bool pendingValid_ = false, pendingTarget_ = false;
  DWORD pendingReads_ = 0;
  bool latched_ = false;
  WORD latchedCommand_ = 0;

  int singleChannel_ = 0, singleSetting_ = 0;
  std::vector<ScanEntry> scanList_;
  bool scanning_ = false;
  size_t scanPosition_ = 0;
  std::array<uint64_t, kKodraChannels> sequence_{};

  bool overflow_ = false;
  DWORD conversionsSinceFault_ = 0;
  DWORD pendingConversions_ = 0, conversionReadsLeft_ = 0;
  uint32_t pacerGeneration_ = 0;
  uint64_t pacerPeriodsDone_ = 0;

  bool neverSets_ = false, neverClears_ = false, neverConverts_ = false, silent_ = false;
  DWORD overflowAt_ = 0, handshakeDelay_ = 0, conversionDelay_ = 0;
  bool conversionsLimited_ = false;
  DWORD conversionsLeft_ = 0;
};

}  // namespace bench
