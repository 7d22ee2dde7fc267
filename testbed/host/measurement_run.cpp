#include "measurement_run.h"

#include <cstdio>
#include <cstring>

namespace quadrel {

namespace {

constexpr uint32_t kStatusMeasuring = 0x10000;
constexpr uint32_t kStatusInputOverrun = 0x20000;
constexpr size_t kStatusWordOffset = 0;    // MeasStatus: status word
constexpr size_t kStateTextOffset = 8;     // MeasStatus: state text, 11 characters
constexpr size_t kStateTextLength = 11;
constexpr uint32_t kWordsPerValue = 2;     // an f32 in two 16-bit words

void WriteKey(const std::string& file, const char* key, const std::string& value) {
  WritePrivateProfileStringA("General", key, value.c_str(), file.c_str());
}

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

uint32_t StatusWord(const DriverExports& driver) {
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const uint8_t*>(driver.DRV_GetMeasInfoEx()) + kStatusWordOffset,
              sizeof word);
  return word;
}

}  // namespace

void InstallSimulatedConfiguration(const std::string& folder, const MeasurementPlan& plan) {
  const std::string file = WithSlash(folder) + "Brelix.INI";
  DeleteFileA(file.c_str());
  WriteKey(file, "NumInstalledBoards", "1");
  WriteKey(file, "DriverMode", "1");      // simulation
  WriteKey(file, "DriverModeInit", "0");  // the last set-up
  WriteKey(file, "Board[0]", std::to_string(plan.board));
  WriteKey(file, "ID[0]", "0");
  WriteKey(file, "Mode[0]", "0");
  WriteKey(file, "AD Config[0]", "0");
  WriteKey(file, "AD Range[0]", "0");
  WriteKey(file, "AD MMI Thread", std::to_string(plan.thread_form));
  WriteKey(file, "AD Thread Sleep", "1");
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

MeasurementResult RunMeasurement(Host& host, const MeasurementPlan& plan) {
  MeasurementResult result;
  const DriverExports& driver = host.Driver();
  brelix::HostDeviceInfo* record = host.Record();
  if (driver.DRV_InitDevice(record) != 1) {
    result.failure = "DRV_InitDevice failed";
    return result;
  }
  for (uint32_t c = 0; c < plan.channels; ++c) {
    record->AiUsedMasks[c / 16] = static_cast<uint16_t>(record->AiUsedMasks[c / 16] | (1u << (c % 16)));
    record->ChannelGains[c].RangeIndex = 0;
  }
  record->SamplingRate = plan.rate_per_channel * plan.channels;
  record->HostBlockSize = plan.block_size * plan.channels * kWordsPerValue;
  record->BlockSizeParameters[0] = 1;  // the block size is the host's
  record->BlockSizeParameters[1] = plan.block_size;

  if (plan.ring_words != 0 && driver.DRV_SetInputBufferSize(plan.ring_words) != 1) {
    result.failure = "DRV_SetInputBufferSize failed";
    driver.DRV_KillDevice();
    return result;
  }
  // A refused start may still return 1: the status word tells whether it measures.
  const bool tested = driver.DRV_TestStruct() == 1;
  if (!tested || driver.DRV_StartMeas() != 1 || (StatusWord(driver) & kStatusMeasuring) == 0) {
    result.failure = "the measurement did not start";
    driver.DRV_StopMeas();
    driver.DRV_KillDevice();
    return result;
  }
  result.started = true;

  const uint32_t block_words = record->HostBlockSize;
  const uint64_t wanted = static_cast<uint64_t>(plan.rate_per_channel * plan.seconds + 0.5) * plan.channels;
  const DWORD begin = GetTickCount();
  const DWORD deadline = static_cast<DWORD>(plan.seconds * 1000.0) + 10000;
  DWORD last_progress = begin;
  while (result.samples.size() < wanted && GetTickCount() - begin < deadline) {
    if (result.blocks >= plan.read_blocks) {  // a host that no longer reads
      if ((StatusWord(driver) & kStatusInputOverrun) != 0) break;
      Sleep(5);
      continue;
    }
    if (driver.DRV_GetInputBufStatus() != 1) {
      if ((StatusWord(driver) & kStatusInputOverrun) != 0) break;
      Sleep(5);
      continue;
    }
    const uint16_t* block = reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(driver.DRV_GetInputBuf()));
    if (block == nullptr) break;
    for (uint32_t w = 0; w + 1 < block_words && result.samples.size() < wanted; w += kWordsPerValue) {
      const uint32_t bits = block[w] | static_cast<uint32_t>(block[w + 1]) << 16;
      float value;
      std::memcpy(&value, &bits, sizeof value);
      result.samples.push_back(value);
    }
    driver.DRV_AdvanceInputBuf();
    ++result.blocks;
    if (plan.progress && GetTickCount() - last_progress >= 250) {
      last_progress = GetTickCount();
      std::printf("\r%u blocks, %u scans", result.blocks,
                  static_cast<uint32_t>(result.samples.size() / plan.channels));
      std::fflush(stdout);
    }
  }
  if (plan.progress) std::printf("\n");

  const uint8_t* status = static_cast<const uint8_t*>(driver.DRV_GetMeasInfoEx());
  result.overruns = (StatusWord(driver) & kStatusInputOverrun) != 0 ? 1 : 0;
  result.status_text.assign(reinterpret_cast<const char*>(status + kStateTextOffset),
                            strnlen(reinterpret_cast<const char*>(status + kStateTextOffset), kStateTextLength));
  if (driver.DRV_StopMeas() != 1) result.failure = "DRV_StopMeas failed";
  driver.DRV_KillDevice();
  if (result.failure.empty() && result.samples.size() < wanted) result.failure = "fewer scans than planned";
  return result;
}

bool WriteSamplesCsv(const std::string& path, const MeasurementPlan& plan,
                     const MeasurementResult& result) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fprintf(file, "time_s");
  for (uint32_t c = 0; c < plan.channels; ++c) std::fprintf(file, ",ai%u_V", c);
  std::fprintf(file, "\n");
  const size_t scans = plan.channels != 0 ? result.samples.size() / plan.channels : 0;
  for (size_t k = 0; k < scans; ++k) {
    std::fprintf(file, "%.6f", k / plan.rate_per_channel);
    for (uint32_t c = 0; c < plan.channels; ++c) std::fprintf(file, ",%.7g", result.samples[k * plan.channels + c]);
    std::fprintf(file, "\n");
  }
  return std::fclose(file) == 0;
}

}  // namespace quadrel
