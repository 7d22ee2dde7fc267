#include "measurement/measurement_memory.h"

#include <cstdlib>
#include <limits>

namespace brelix {

std::atomic<int32_t> LiveMeasurementBlocks{0};
std::atomic<uint32_t> FailAllocationNumber{0};

namespace {

// True when the scripted failure is due now.
bool ScriptedFailure() {
  uint32_t n = FailAllocationNumber.load();
  while (n != 0) {
    if (FailAllocationNumber.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}

constexpr uint64_t kLargestBlock = std::numeric_limits<uint32_t>::max();

}  // namespace

void* AllocateGlobalBlock(uint64_t bytes) {
  if (ScriptedFailure() || bytes > kLargestBlock) return nullptr;
  const SIZE_T size = static_cast<SIZE_T>(bytes);
  GlobalCompact(static_cast<DWORD>(size));
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (handle == nullptr) return nullptr;
  GlobalFix(handle);
  void* block = GlobalLock(handle);
  if (block == nullptr) {
    GlobalUnfix(handle);
    GlobalFree(handle);
    return nullptr;
  }
  ++LiveMeasurementBlocks;
  return block;
}

void FreeGlobalBlock(void* block) {
  if (block == nullptr) return;
  HGLOBAL handle = GlobalHandle(block);
  if (handle == nullptr) return;
  GlobalUnfix(handle);
  GlobalUnlock(handle);
  GlobalFree(handle);
  --LiveMeasurementBlocks;
}

void* AllocateHeapBlock(uint64_t count, uint64_t entrySize) {
  if (ScriptedFailure() || entrySize == 0 || count > kLargestBlock / entrySize) return nullptr;
  void* block = std::calloc(static_cast<size_t>(count == 0 ? 1 : count),
                            static_cast<size_t>(entrySize));
  if (block != nullptr) ++LiveMeasurementBlocks;
  return block;
}

void FreeHeapBlock(void* block) {
  if (block == nullptr) return;
  std::free(block);
  --LiveMeasurementBlocks;
}

}  // namespace brelix
