#pragma once
// Loading the broker library Pivlib and binding its entry points.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "broker/hardware_collections.h"

namespace brelix {

constexpr uint32_t kMessagePivlibMissing = 10053;     // the library file cannot be loaded
constexpr uint32_t kMessagePivlibIncomplete = 10054;  // an entry point is missing
extern const char kPivlibFileName[];                  // "Pivlib.dll"

// The 17 entry points the driver binds, in the order they are fetched. All are required; the four
// ModuleUsed ones and ReadPositionAO/DO are never called.
struct BrokerEntryPoints {
  DrvMasterSlavePosFn MasterSlavePos;
  DrvInfoFromDrvToolkitFn InfoFromDrvToolkit;
  DrvTransmissionAiFn TransmissionHWCollectionAI;
  DrvMultiDrvPollingFn MultiDrvPolling;
  DrvReadPositionFn ReadPositionAI;
  DrvModuleUsedFn MultiDrvModuleUsedAI;
  DrvPrePostTriggerFn MultiDrvPrePostTrigger;
  DrvTransmissionDiFn TransmissionHWCollectionDI;
  DrvReadPositionFn ReadPositionDI;
  DrvModuleUsedFn MultiDrvModuleUsedDI;
  DrvMultiDrvPollingDiFn MultiDrvPollingDI;
  DrvTransmissionAoFn TransmissionHWCollectionAO;
  DrvReadPositionFn ReadPositionAO;
  DrvModuleUsedFn MultiDrvModuleUsedAO;
  DrvTransmissionDoFn TransmissionHWCollectionDO;
  DrvReadPositionFn ReadPositionDO;
  DrvModuleUsedFn MultiDrvModuleUsedDO;
};
constexpr uint32_t kBrokerEntryPointCount = 17;
static_assert(sizeof(BrokerEntryPoints) == kBrokerEntryPointCount * sizeof(void*));

// Null while the broker is not usable (not loaded, or an entry point missing).
extern BrokerEntryPoints Pivlib;
extern HMODULE PivlibHandle;                   // null while the broker library is not loaded
extern std::atomic<uint32_t> PivlibAvailable;  // 1 when all 17 entry points were bound

// True when the library is loaded and every entry point was found.
bool BrokerUsable();

// Loads "Pivlib.dll" and fetches the 17 entry points. A missing file shows message 10053, a
// missing name message 10054 (the library then stays loaded); either leaves PivlibAvailable 0.
// Returns 1.
uint32_t BindMultiSpeedLibrary();
// Frees the library and forgets every entry point (driver tear-down).
void ReleaseMultiSpeedLibrary();

}  // namespace brelix
