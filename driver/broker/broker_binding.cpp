#include "broker/broker_binding.h"

#include "core/error_report.h"
#include "core/library_loader.h"
#include "core/proc_address.h"

namespace brelix {

const char kPivlibFileName[] = "Pivlib.dll";

BrokerEntryPoints Pivlib = {};
HMODULE PivlibHandle = nullptr;
std::atomic<uint32_t> PivlibAvailable{0};

namespace {

// Fetches one entry point; counts it as missing when the library lacks it.
template <class Fn>
void Fetch(Fn& slot, const char* name, uint32_t& missing) {
  slot = ProcAddress<Fn>(PivlibHandle, name);
  if (slot == nullptr) ++missing;
}

}  // namespace

bool BrokerUsable() { return PivlibHandle != nullptr && PivlibAvailable.load() == 1; }

uint32_t BindMultiSpeedLibrary() {
  ReleaseMultiSpeedLibrary();
  PivlibHandle = LoadLibraryByName(kPivlibFileName);
  if (PivlibHandle == nullptr) {
    ShowDriverMessage(kMessagePivlibMissing);
    return 1;
  }
  uint32_t missing = 0;
  BrokerEntryPoints& p = Pivlib;
  Fetch(p.MasterSlavePos, "Drv_MasterSlavePos", missing);
  Fetch(p.InfoFromDrvToolkit, "Drv_InfoFromDrvToolkit", missing);
  Fetch(p.TransmissionHWCollectionAI, "Drv_TransmissionHWCollectionAI", missing);
  Fetch(p.MultiDrvPolling, "Drv_MultiDrvPolling", missing);
  Fetch(p.ReadPositionAI, "Drv_ReadPositionAI", missing);
  Fetch(p.MultiDrvModuleUsedAI, "Drv_MultiDrvModuleUsedAI", missing);
  Fetch(p.MultiDrvPrePostTrigger, "Drv_MultiDrvPrePostTrigger", missing);
  Fetch(p.TransmissionHWCollectionDI, "Drv_TransmissionHWCollectionDI", missing);
  Fetch(p.ReadPositionDI, "Drv_ReadPositionDI", missing);
  Fetch(p.MultiDrvModuleUsedDI, "Drv_MultiDrvModuleUsedDI", missing);
  Fetch(p.MultiDrvPollingDI, "Drv_MultiDrvPollingDI", missing);
  Fetch(p.TransmissionHWCollectionAO, "Drv_TransmissionHWCollectionAO", missing);
  Fetch(p.ReadPositionAO, "Drv_ReadPositionAO", missing);
  Fetch(p.MultiDrvModuleUsedAO, "Drv_MultiDrvModuleUsedAO", missing);
  Fetch(p.TransmissionHWCollectionDO, "Drv_TransmissionHWCollectionDO", missing);
  Fetch(p.ReadPositionDO, "Drv_ReadPositionDO", missing);
  Fetch(p.MultiDrvModuleUsedDO, "Drv_MultiDrvModuleUsedDO", missing);
  if (missing != 0) {
    // No call may go through a partly bound table.
    Pivlib = {};
    ShowDriverMessage(kMessagePivlibIncomplete);
    return 1;
  }
  PivlibAvailable = 1;
  return 1;
}

void ReleaseMultiSpeedLibrary() {
  PivlibAvailable = 0;
  Pivlib = {};
  if (PivlibHandle != nullptr) FreeLibrary(PivlibHandle);
  PivlibHandle = nullptr;
}

}  // namespace brelix
