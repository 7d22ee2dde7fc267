// Stand-in broker Pivlib.dll: one stored copy of each collection, list, position set and request,
// copied whole under one lock on every get (mode 1) and put (mode 0). The driver's host thread, its
// engine threads and the modules call concurrently.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "broker/hardware_collections.h"
#include "pivlib_test_api.h"

using brelix::AiHardwareCollection;
using brelix::AoHardwareCollection;
using brelix::BrokerInfo;
using brelix::DiHardwareCollection;
using brelix::DoHardwareCollection;
using brelix::PrePostTriggerList;
using pivlib_test::EntryPoint;
using pivlib_test::Item;
using pivlib_test::LoggedCall;

namespace {

constexpr std::uint32_t kModeGet = 1;
constexpr std::uint32_t kModeCount = 2;  // counted modes: 0 put, 1 get, others folded into 2
constexpr std::uint32_t kLogCapacity = 1024;
constexpr const char kVersionText[] = "Pivlib stand-in 1.0";
constexpr std::uint32_t kInfoWord = 3;

struct Store {
  AiHardwareCollection ai;
  std::uint32_t ai_count;
  DiHardwareCollection di;
  std::uint32_t di_count;
  DoHardwareCollection digital_out;
  std::uint32_t do_count;
  AoHardwareCollection ao;
  std::uint32_t ao_count;
  PrePostTriggerList pre_post;
  std::uint32_t pre_post_count;
  std::uint32_t read_positions[4][brelix::kCollectionBoards];  // AI, DI, AO, DO
  std::uint32_t master_slave;
  pivlib_test::ToolkitInfo toolkit;
  pivlib_test::PollingAI polling_ai;
  pivlib_test::PollingDI polling_di;
  std::uint32_t calls[static_cast<std::uint32_t>(EntryPoint::Count)][kModeCount + 1];
  LoggedCall log[kLogCapacity];
  std::uint32_t logged;
};

Store g_store;  // zero at load
CRITICAL_SECTION g_lock;

class Locked {
 public:
  Locked() { EnterCriticalSection(&g_lock); }
  ~Locked() { LeaveCriticalSection(&g_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// Call with the lock held.
void Count(EntryPoint entry, std::uint32_t mode) {
  auto id = static_cast<std::uint32_t>(entry);
  g_store.calls[id][mode < kModeCount ? mode : kModeCount]++;
  if (g_store.logged < kLogCapacity) g_store.log[g_store.logged] = {id, mode};
  g_store.logged++;
}

// Get copies the stored value out, put copies the caller's in; a null address is skipped.
void Exchange(std::uint32_t mode, void* caller, void* stored, std::size_t size) {
  if (caller == nullptr) return;
  if (mode == kModeGet)
    std::memcpy(caller, stored, size);
  else
    std::memcpy(stored, caller, size);
}

template <typename Block>
void Transmit(EntryPoint entry, std::uint32_t mode, std::uint32_t* count, Block* block,
              Block& stored_block, std::uint32_t& stored_count) {
  Locked lock;
  Count(entry, mode);
  Exchange(mode, count, &stored_count, sizeof stored_count);
  Exchange(mode, block, &stored_block, sizeof stored_block);
}

void ReadPosition(EntryPoint entry, std::uint32_t which, std::uint32_t mode,
                  std::uint32_t* positions) {
  Locked lock;
  Count(entry, mode);
  Exchange(mode, positions, g_store.read_positions[which], sizeof g_store.read_positions[which]);
}

void ModuleUsed(EntryPoint entry) {
  Locked lock;
  Count(entry, kModeCount);
}

struct ItemPlace {
  void* data;
  std::uint32_t size;
  std::uint32_t* count;
};

ItemPlace Locate(std::uint32_t item) {
  switch (static_cast<Item>(item)) {
    case Item::AnalogInput: return {&g_store.ai, sizeof g_store.ai, &g_store.ai_count};
    case Item::DigitalInput: return {&g_store.di, sizeof g_store.di, &g_store.di_count};
    case Item::DigitalOutput:
      return {&g_store.digital_out, sizeof g_store.digital_out, &g_store.do_count};
    case Item::AnalogOutput: return {&g_store.ao, sizeof g_store.ao, &g_store.ao_count};
    case Item::PrePostTrigger:
      return {&g_store.pre_post, sizeof g_store.pre_post, &g_store.pre_post_count};
    case Item::ReadPositionsAI:
    case Item::ReadPositionsDI:
    case Item::ReadPositionsAO:
    case Item::ReadPositionsDO: {
      std::uint32_t which = item - static_cast<std::uint32_t>(Item::ReadPositionsAI);
      return {g_store.read_positions[which], sizeof g_store.read_positions[which], nullptr};
    }
    case Item::MasterSlave: return {&g_store.master_slave, sizeof g_store.master_slave, nullptr};
    case Item::ToolkitInfo: return {&g_store.toolkit, sizeof g_store.toolkit, nullptr};
    case Item::PollingAI: return {&g_store.polling_ai, sizeof g_store.polling_ai, nullptr};
    case Item::PollingDI: return {&g_store.polling_di, sizeof g_store.polling_di, nullptr};
  }
  return {nullptr, 0, nullptr};
}

// The broker announces its interface number in the Windows-folder Ovrin.INI.
void AnnounceInterface() {
  char current[8] = "";
  GetPrivateProfileStringA("General", "Pivlib-Interface", "", current, sizeof current,
                           "Ovrin.INI");
  if (std::strcmp(current, "3") != 0)
    WritePrivateProfileStringA("General", "Pivlib-Interface", "3", "Ovrin.INI");
}

}  // namespace

extern "C" {

void __cdecl Drv_Info(BrokerInfo* info) {
  Locked lock;
  Count(EntryPoint::Info, kModeGet);
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  info->word = kInfoWord;
  std::memcpy(info->version, kVersionText, sizeof kVersionText);
}

void __cdecl Drv_MasterSlavePos(std::uint32_t mode, std::uint32_t* changed) {
  Locked lock;
  Count(EntryPoint::MasterSlavePos, mode);
  Exchange(mode, changed, &g_store.master_slave, sizeof g_store.master_slave);
}

void __cdecl Drv_InfoFromDrvToolkit(std::uint32_t mode, std::uint32_t* running,
                                    std::uint32_t* channel_used) {
  Locked lock;
  Count(EntryPoint::InfoFromDrvToolkit, mode);
  Exchange(mode, running, &g_store.toolkit.running, sizeof(std::uint32_t));
  Exchange(mode, channel_used, &g_store.toolkit.channel_used, sizeof(std::uint32_t));
}

void __cdecl Drv_TransmissionHWCollectionAI(std::uint32_t mode, std::uint32_t* count,
                                            AiHardwareCollection* block) {
  Transmit(EntryPoint::TransmissionAI, mode, count, block, g_store.ai, g_store.ai_count);
}

void __cdecl Drv_TransmissionHWCollectionDI(std::uint32_t mode, std::uint32_t* count,
                                            DiHardwareCollection* block) {
  Transmit(EntryPoint::TransmissionDI, mode, count, block, g_store.di, g_store.di_count);
}

void __cdecl Drv_TransmissionHWCollectionDO(std::uint32_t mode, std::uint32_t* count,
                                            DoHardwareCollection* block) {
  Transmit(EntryPoint::TransmissionDO, mode, count, block, g_store.digital_out, g_store.do_count);
}

void __cdecl Drv_TransmissionHWCollectionAO(std::uint32_t mode, std::uint32_t* count,
                                            AoHardwareCollection* block) {
  Transmit(EntryPoint::TransmissionAO, mode, count, block, g_store.ao, g_store.ao_count);
}

void __cdecl Drv_MultiDrvPrePostTrigger(std::uint32_t mode, std::uint32_t* count,
                                        PrePostTriggerList* list) {
  Transmit(EntryPoint::PrePostTrigger, mode, count, list, g_store.pre_post,
           g_store.pre_post_count);
}

void __cdecl Drv_ReadPositionAI(std::uint32_t mode, std::uint32_t* positions) {
  ReadPosition(EntryPoint::ReadPositionAI, 0, mode, positions);
}
void __cdecl Drv_ReadPositionDI(std::uint32_t mode, std::uint32_t* positions) {
  ReadPosition(EntryPoint::ReadPositionDI, 1, mode, positions);
}
void __cdecl Drv_ReadPositionAO(std::uint32_t mode, std::uint32_t* positions) {
  ReadPosition(EntryPoint::ReadPositionAO, 2, mode, positions);
}
void __cdecl Drv_ReadPositionDO(std::uint32_t mode, std::uint32_t* positions) {
  ReadPosition(EntryPoint::ReadPositionDO, 3, mode, positions);
}

void __cdecl Drv_MultiDrvPolling(std::uint32_t mode, std::uint32_t* board, std::uint32_t* channel,
                                 std::uint32_t* range_item, double* value, std::uint32_t* state) {
  Locked lock;
  Count(EntryPoint::PollingAI, mode);
  pivlib_test::PollingAI& stored = g_store.polling_ai;
  Exchange(mode, board, &stored.board, sizeof stored.board);
  Exchange(mode, channel, &stored.channel, sizeof stored.channel);
  Exchange(mode, range_item, stored.range_item, sizeof stored.range_item);
  Exchange(mode, value, &stored.value, sizeof stored.value);
  Exchange(mode, state, &stored.state, sizeof stored.state);
}

void __cdecl Drv_MultiDrvPollingDI(std::uint32_t mode, std::uint32_t* board, std::uint32_t* port,
                                   std::uint32_t* value, std::uint32_t* state) {
  Locked lock;
  Count(EntryPoint::PollingDI, mode);
  pivlib_test::PollingDI& stored = g_store.polling_di;
  Exchange(mode, board, &stored.board, sizeof stored.board);
  Exchange(mode, port, &stored.port, sizeof stored.port);
  Exchange(mode, value, &stored.value, sizeof stored.value);
  Exchange(mode, state, &stored.state, sizeof stored.state);
}

void __cdecl Drv_MultiDrvModuleUsedAI() { ModuleUsed(EntryPoint::ModuleUsedAI); }
void __cdecl Drv_MultiDrvModuleUsedDI() { ModuleUsed(EntryPoint::ModuleUsedDI); }
void __cdecl Drv_MultiDrvModuleUsedAO() { ModuleUsed(EntryPoint::ModuleUsedAO); }
void __cdecl Drv_MultiDrvModuleUsedDO() { ModuleUsed(EntryPoint::ModuleUsedDO); }

// ---- test-only exports ----

void __cdecl PivlibTest_Reset() {
  Locked lock;
  std::memset(&g_store, 0, sizeof g_store);
}

std::uint32_t __cdecl PivlibTest_Read(std::uint32_t item, void* buffer, std::uint32_t size,
                                      std::uint32_t* count) {
  Locked lock;
  ItemPlace place = Locate(item);
  if (place.data == nullptr || buffer == nullptr || size != place.size) return 0;
  std::memcpy(buffer, place.data, size);
  if (count != nullptr) *count = place.count != nullptr ? *place.count : 0;
  return 1;
}

std::uint32_t __cdecl PivlibTest_Write(std::uint32_t item, const void* buffer, std::uint32_t size,
                                       const std::uint32_t* count) {
  Locked lock;
  ItemPlace place = Locate(item);
  if (place.data == nullptr || buffer == nullptr || size != place.size) return 0;
  std::memcpy(place.data, buffer, size);
  if (count != nullptr && place.count != nullptr) *place.count = *count;
  return 1;
}

std::uint32_t __cdecl PivlibTest_CallCount(std::uint32_t entry_point, std::uint32_t mode) {
  Locked lock;
  if (entry_point >= static_cast<std::uint32_t>(EntryPoint::Count)) return 0;
  const std::uint32_t* counts = g_store.calls[entry_point];
  if (mode == pivlib_test::kAnyMode) return counts[0] + counts[1] + counts[2];
  return counts[mode < kModeCount ? mode : kModeCount];
}

std::uint32_t __cdecl PivlibTest_CallLog(LoggedCall* calls, std::uint32_t max) {
  Locked lock;
  std::uint32_t kept = g_store.logged < kLogCapacity ? g_store.logged : kLogCapacity;
  for (std::uint32_t i = 0; calls != nullptr && i < kept && i < max; ++i) calls[i] = g_store.log[i];
  return g_store.logged;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_lock);
    DisableThreadLibraryCalls(instance);
    AnnounceInterface();
  } else if (reason == DLL_PROCESS_DETACH) {
    DeleteCriticalSection(&g_lock);
  }
  return TRUE;
}
