#include "kodra_board.h"

namespace bench {
namespace {

constexpr uint64_t kKodraTimerClockHz = 8000000;
constexpr DWORD kDefaultFifoDepth = 1024;

// Full scale of each of the twelve board settings; the low-gain and the high-gain boards differ.
constexpr std::array<double, 12> kLowGainFullScale = {5, 2.5, 1.25, 0.625, 10, 5, 2.5, 1.25, 5, 2.5, 1.25, 0.625};
constexpr std::array<double, 12> kHighGainFullScale = {5, 0.5, 0.05, 0.005, 10, 1, 0.1, 0.01, 5, 0.5, 0.05, 0.005};
constexpr int kFirstUnipolarSetting = 8;

// Bench words of the command register.
constexpr WORD kHandshakeReset = 0xFFFF;
constexpr WORD kCompletionBit = 0x2000;
constexpr WORD kFifoClearFirst = 0x2000, kFifoClearSecond = 0xA000;
constexpr WORD kSoftwareTrigger = 0xFFFF;

}  // namespace

KodraBoard::KodraBoard(Machine& machine, const NvBenchKodraConfig& config)
    : machine_(machine), config_(config), timer_(kKodraTimerClockHz) {
  if (config_.fifoDepth == 0) config_.fifoDepth = kDefaultFifoDepth;
}

InputRange KodraBoard::RangeOfSetting(int setting) const {
  if (setting >= int(kLowGainFullScale.size())) setting = 0;
  const auto& scales = config_.highGain ? kHighGainFullScale : kLowGainFullScale;
  return InputRange{setting >= kFirstUnipolarSetting ? 0.0 : 2048.0, scales[setting]};
}

WORD KodraBoard::ExpectedRaw(int channel, WORD code) const {
  if (channel < 0 || channel >= kKodraChannels) return 0;
  return SignalRaw(signals[channel], channel, sequence_[channel], machine_.NowNs(), RangeOfSetting(code & 0xF));
}

int KodraBoard::RangeOf(WORD port) const {
  for (int bar = 0; bar < 4; ++bar)
    if (port >= config_.bars[bar] && port < config_.bars[bar] + kKodraBarSizes[bar]) return bar;
  return -1;
}

void KodraBoard::SetFault(int fault, DWORD value) {
  switch (fault) {
    case NVB_KODRA_HANDSHAKE_NEVER_SETS: neverSets_ = value != 0; break;
    case NVB_KODRA_HANDSHAKE_NEVER_CLEARS: neverClears_ = value != 0; break;
    case NVB_KODRA_CONVERSION_NEVER_FINISHES: neverConverts_ = value != 0; break;
    case NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE:
      overflowAt_ = value;
      conversionsSinceFault_ = 0;
      break;
    case NVB_KODRA_HANDSHAKE_DELAY: handshakeDelay_ = value; break;
    case NVB_KODRA_CONVERSION_DELAY: conversionDelay_ = value; break;
    case NVB_KODRA_SILENT: silent_ = value != 0; break;
    case NVB_KODRA_CONVERSIONS_STOP_AFTER:
      conversionsLimited_ = true;
      conversionsLeft_ = value;
      break;
    default: machine_.Violation("unknown board fault");
  }
}

void KodraBoard::SetHandshake(bool target) {
  pendingValid_ = false;
  if (handshake_ == target || (target && neverSets_) || (!target && neverClears_)) return;
  if (handshakeDelay_ == 0) {
    handshake_ = target;
    return;
  }
  pendingValid_ = true;
  pendingTarget_ = target;
  pendingReads_ = handshakeDelay_;
}

WORD KodraBoard::PeekStatus() {
  RunPacer();
  WORD status = 0;
  if (timer_.Output(2, machine_.NowNs())) status |= kStatusCounter2Out;
  if (handshake_) status |= kStatusHandshake;
  if (triggerSeen) status |= kStatusTriggerSeen;
  if (overflow_)
    status |= kStatusFifoOverflow;
  else if (!fifo.empty())
    status |= kStatusFifoReady;
  return status;
}

WORD KodraBoard::ReadStatus() {
  if (pendingValid_ && pendingReads_-- == 0) {
    handshake_ = pendingTarget_;
    pendingValid_ = false;
  }
  if (pendingConversions_ > 0 && conversionReadsLeft_-- == 0) {
    --pendingConversions_;
    conversionReadsLeft_ = conversionDelay_;
    ConvertNext(machine_.NowNs());
  }
  return PeekStatus();
}

void KodraBoard::ClearFifo() {
  fifo.clear();
  overflow_ = false;
}

void KodraBoard::Convert(int channel, int setting, uint64_t atNs) {
  uint64_t sequence = sequence_[channel]++;
  ++conversionsSinceFault_;
  if (overflow_) return;  // a latched overflow stores nothing until the FIFO is cleared
  if ((overflowAt_ != 0 && conversionsSinceFault_ == overflowAt_) || fifo.size() >= config_.fifoDepth) {
    overflow_ = true;
    return;
  }
  WORD raw = SignalRaw(signals[channel], channel, sequence, atNs, RangeOfSetting(setting));
  fifo.push_back(WORD(raw | config_.highBits));
}

void KodraBoard::ConvertNext(uint64_t atNs) {
  if (conversionsLimited_ && conversionsLeft_-- == 0) {
    conversionsLeft_ = 0;
    return;
  }
  if (scanning_ && !scanList_.empty()) {
    const ScanEntry& entry = scanList_[scanPosition_++ % scanList_.size()];
    Convert(entry.channel, entry.setting, atNs);
  } else {
    Convert(singleChannel_, singleSetting_, atNs);
  }
}

void KodraBoard::RunPacer() {
  if (timer_.LoadGeneration(0) != pacerGeneration_) {
    pacerGeneration_ = timer_.LoadGeneration(0);
    pacerPeriodsDone_ = 0;
  }
  if (manualPacer) return;
  uint64_t periods = timer_.PeriodsSinceLoad(0, machine_.NowNs());
  if (periods - pacerPeriodsDone_ > config_.fifoDepth + 1) {
    overflow_ = true;  // nobody read for longer than the FIFO holds
    pacerPeriodsDone_ = periods;
    return;
  }
  while (pacerPeriodsDone_ < periods) ConvertNext(timer_.PeriodTimeNs(0, ++pacerPeriodsDone_));
}

DWORD KodraBoard::ManualTicks(DWORD ticks) {
  for (DWORD i = 0; i < ticks; ++i) ConvertNext(machine_.NowNs());
  return ticks;
}

void KodraBoard::Execute(WORD command) {
  commands.push_back(command);
  WORD group = command & 0xFC00;
  int channel = command & 0x1F, setting = command >> 6 & 0xF;
  if (group == 0x8400) {
    singleChannel_ = channel;
    singleSetting_ = setting;
  } else if (command == 0xC000) {
    scanList_.clear();
    scanning_ = false;
  } else if (group == 0xD000) {
    scanList_.push_back(ScanEntry{channel, setting});
  } else if (command == 0xD400) {
    scanning_ = !scanList_.empty();
    scanPosition_ = 0;
  }
}

void KodraBoard::WriteCommandRegister(WORD word) {
  if (word == kHandshakeReset) {
    latched_ = false;
    SetHandshake(true);
  } else if (latched_ && (word & kCompletionBit) != 0) {
    latched_ = false;
    Execute(latchedCommand_);
    SetHandshake(true);
  } else if ((word & kCompletionBit) == 0) {
    latched_ = true;
    latchedCommand_ = word;
    SetHandshake(false);
  } else {
    directWords.push_back(word);
    if (word == kFifoClearFirst || word == kFifoClearSecond) ClearFifo();
  }
}

void KodraBoard::NoteThread() {
  DWORD thread = GetCurrentThreadId();
  if (thread == lastThreadId) return;
  lastThreadId = thread;
  lastThreadPriority = GetThreadPriority(GetCurrentThread());
}

DWORD KodraBoard::Read(WORD port, int width) {
  int bar = RangeOf(port);
  if (silent_ || bar < 0) return AllOnes(width);
  NoteThread();
  RunPacer();
  WORD offset = port - config_.bars[bar];
  switch (bar) {
    case 0:
      if (offset % 4 != 0 || offset == 0xC) return AllOnes(width);
      return timer_.ReadCounter(offset / 4, machine_.NowNs());
    case 1: return offset == 0 ? ReadStatus() & AllOnes(width) : AllOnes(width);
    case 2: return offset == 0 ? digitalIn & AllOnes(width) : AllOnes(width);
    default: {
      if (offset != 0) return AllOnes(width);
      if (fifo.empty()) return 0;  // an empty FIFO reads as 0
      WORD word = fifo.front();
      fifo.pop_front();
      return word & AllOnes(width);
    }
  }
}

void KodraBoard::Write(WORD port, int width, DWORD value) {
  int bar = RangeOf(port);
  if (silent_ || bar < 0) return;
  NoteThread();
  RunPacer();
  WORD offset = port - config_.bars[bar];
  WORD word = WORD(value);
  switch (bar) {
    case 0:
      if (offset == 0xC)
        timer_.WriteControl(BYTE(word), machine_.NowNs());
      else if (offset % 4 == 0)
        timer_.WriteCounter(offset / 4, BYTE(word), machine_.NowNs());
      break;
    case 1:
      if (offset == 0 && width >= 16) WriteCommandRegister(word);
      if (offset == 4 && width >= 16 && word == kSoftwareTrigger && !neverConverts_) {
        if (conversionDelay_ == 0)
          ConvertNext(machine_.NowNs());
        else if (pendingConversions_++ == 0)
          conversionReadsLeft_ = conversionDelay_;
      }
      break;
    case 2:
      if (offset == 0) digitalOut = word;
      break;
    default:
      if (offset == 0 || offset == 4) da[offset / 4] = word;
  }
}

}  // namespace bench
