#include "output/locked_samples.h"

#include <windows.h>

#include <cstdint>

#include "core/error_report.h"

namespace brelix {

namespace {
constexpr uint32_t kNoMemoryMessage = 6;
}  // namespace

uint16_t* AllocLockedSamples(uint64_t count) {
  if (count == 0) return nullptr;
  const uint64_t bytes = count * sizeof(uint16_t);
  void* samples = nullptr;
  if (count <= UINT32_MAX && bytes <= SIZE_MAX) {
    GlobalCompact(static_cast<DWORD>(bytes));
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
    if (block != nullptr) samples = GlobalLock(block);
    if (block != nullptr && samples == nullptr) GlobalFree(block);
  }
  if (samples == nullptr) {
    ReportError(kNoMemoryMessage, kTitleVendorOfDevice0, kLockedSamplesReportLine);
    return nullptr;
  }
  // A page lock refused by the working-set quota still leaves usable storage.
  VirtualLock(samples, static_cast<SIZE_T>(bytes));
  return static_cast<uint16_t*>(samples);
}

void FreeLockedSamples(void* samples) {
  if (samples == nullptr) return;
  HGLOBAL block = GlobalHandle(samples);
  if (block == nullptr) return;
  VirtualUnlock(samples, GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace brelix
