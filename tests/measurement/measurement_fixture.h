#pragma once
// A synthetic measurement set-up: a host record, synthetic devices whose routine slots record
// their calls, a broker whose collection calls leave the driver's copies as the test wrote them,
// an engine launcher that starts nothing and waits for nothing, and a UI runner that records the
// error reports and message boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "broker/meas_status.h"
#include "catalogue/board_catalogue.h"
#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/exports.h"
#include "core/pending.h"
#include "core/ui_seam.h"
#include "hostinfo/host_device_info.h"
#include "measurement/engine_launch.h"
#include "measurement/measurement_state.h"
#include "measurement/input_ring.h"
#include "measurement/measurement_memory.h"
#include "setup/device_settings.h"

namespace meas_test {

// What the UI saw: an error report (code, title, line) or a message box (caption, text).
struct UiEvent {
  bool report = false;
  uint32_t code = 0;
  std::string title;
  uint32_t line = 0;
  std::string text;
};

class ScriptedUi : public brelix::UiRunner {
 public:
  ScriptedUi() { previous_ = brelix::SetUiRunner(this); }
  ~ScriptedUi() override { brelix::SetUiRunner(previous_); }
  INT_PTR Run(const brelix::UiCall& call) override {
    UiEvent e;
    if (call.kind == brelix::UiCallKind::Dialog && call.templateId == 10005) {
      // The error report hands the dialog its title, version string, code, path and line.
      struct Values {
        const char* title;
        uint32_t version;
        uint32_t code;
        const char* path;
        uint32_t line;
      };
      const Values& v = *reinterpret_cast<const Values*>(call.param);
      e.report = true;
      e.code = v.code;
      e.title = v.title != nullptr ? v.title : "";
      e.line = v.line;
    } else {
      e.title = call.caption;
      e.text = call.text;
    }
    events.push_back(e);
    return IDOK;
  }
  std::vector<UiEvent> events;

 private:
  brelix::UiRunner* previous_ = nullptr;
};

// ---- recorded routine calls ----
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}
// Results by "slot:device"; 0 when not listed.
inline std::map<std::string, uint32_t>& SlotResults() {
  static std::map<std::string, uint32_t> results;
  return results;
}

template <typename T, typename... Rest>
uint32_t FirstDevice(T first, Rest... rest) {
  if constexpr (std::is_same_v<T, uint32_t>) {
    return first;
  } else if constexpr (sizeof...(Rest) > 0) {
    return FirstDevice(rest...);
  } else {
    return 0xFFFFFFFFu;
  }
}

template <typename... A>
uint32_t Record(const char* slot, A... args) {
  const std::string entry = std::string(slot) + ":" + std::to_string(FirstDevice(args...));
  CallLog().push_back(entry);
  auto it = SlotResults().find(entry);
  return it == SlotResults().end() ? 0 : it->second;
}

#define MEAS_RECORD(table, slot) \
  (table).slot = [](auto... a) -> uint32_t { return ::meas_test::Record(#slot, a...); }

// Every start and stop slot of a device records its call.
inline void RecordAllSlots(brelix::RoutineTable& t) {
  MEAS_RECORD(t, SearchCard);
  MEAS_RECORD(t, CloseCard);
  MEAS_RECORD(t, Init_Measurement);
  MEAS_RECORD(t, Init_AnalogInput_Phase_I);
  MEAS_RECORD(t, Init_AnalogInput_Phase_II);
  MEAS_RECORD(t, Init_AnalogInput_Phase_III);
  MEAS_RECORD(t, InitPolling_AnalogInput);
  MEAS_RECORD(t, Start_AnalogInput);
  MEAS_RECORD(t, Init_AnalogOutput);
  MEAS_RECORD(t, Init_DigitalInput);
  MEAS_RECORD(t, Init_DigitalInput_Port);
  MEAS_RECORD(t, Init_DigitalOutput);
  MEAS_RECORD(t, Init_DigitalOutput_Port);
  MEAS_RECORD(t, Init_Counter_V0);
  MEAS_RECORD(t, Init_Counter_V1);
  MEAS_RECORD(t, Init_Counter_V2);
  MEAS_RECORD(t, Init_Counter_V3);
  MEAS_RECORD(t, Init_Counter_V4);
  MEAS_RECORD(t, Init_DigitalInput_MultiSpeed);
  MEAS_RECORD(t, Init_AnalogOutput_MultiSpeed1);
  MEAS_RECORD(t, Init_AnalogOutput_MultiSpeed2);
  MEAS_RECORD(t, Init_DigitalOutput_MultiSpeed1);
  MEAS_RECORD(t, Init_DigitalOutput_MultiSpeed2);
  MEAS_RECORD(t, Done_Measurement);
  MEAS_RECORD(t, Done_AnalogInput);
  MEAS_RECORD(t, DonePolling_AnalogInput);
  MEAS_RECORD(t, Done_AnalogInput_Phase_II);
  MEAS_RECORD(t, Done_AnalogOutput);
  MEAS_RECORD(t, Done_DigitalInput);
  MEAS_RECORD(t, Done_DigitalInput_Port);
  MEAS_RECORD(t, Done_DigitalOutput);
  MEAS_RECORD(t, Done_DigitalOutput_Port);
  MEAS_RECORD(t, Done_Counter_V0);
  MEAS_RECORD(t, Done_Counter_V1);
  MEAS_RECORD(t, Done_Counter_V2);
  MEAS_RECORD(t, Done_Counter_V3);
  MEAS_RECORD(t, Done_Counter_V4);
  MEAS_RECORD(t, Done_DigitalInput_MultiSpeed);
  MEAS_RECORD(t, Done_AnalogOutput_MultiSpeed1);
  MEAS_RECORD(t, Done_AnalogOutput_MultiSpeed2);
  MEAS_RECORD(t, Done_DigitalOutput_MultiSpeed1);
  MEAS_RECORD(t, Done_DigitalOutput_MultiSpeed2);
}

// ---- scripted engine launcher ----
inline std::vector<std::string>& EngineLog() {
  static std::vector<std::string> log;
  return log;
}
inline void FakeLaunchAnalogInput() {
  EngineLog().push_back(brelix::DeviceSettingsArray[0].ThreadSettings.AD.MMIThread == 0 ? "timer" : "thread 0");
}
inline void FakeHaltAnalogInput() { EngineLog().push_back("halt"); }
// Like the product: a wanted direction starts when its "MMI Thread" setting is 1.
inline void FakeLaunchDirections(bool di, bool ao, bool dout) {
  const brelix::ThreadSettingsBlock& t = brelix::DeviceSettingsArray[0].ThreadSettings;
  if (di && t.DI.MMIThread == 1) EngineLog().push_back("thread 1");
  if (ao && t.AO.MMIThread == 1) EngineLog().push_back("thread 2");
  if (dout && t.DO.MMIThread == 1) EngineLog().push_back("thread 3");
}
inline void FakeWaitForDirections() { EngineLog().push_back("wait threads"); }
inline void FakeWait(double seconds) { EngineLog().push_back("wait " + std::to_string(static_cast<int>(seconds))); }
inline const brelix::EngineLauncher kScriptedLauncher{&FakeLaunchAnalogInput, &FakeHaltAnalogInput,
                                                      &FakeLaunchDirections, &FakeWaitForDirections,
                                                      &FakeWait};

// ---- broker whose calls leave the driver's copies alone ----
inline void __cdecl NoInfo(uint32_t, uint32_t*, uint32_t*) {}
inline void __cdecl NoAi(uint32_t, uint32_t*, brelix::AiHardwareCollection*) {}
inline void __cdecl NoDi(uint32_t, uint32_t*, brelix::DiHardwareCollection*) {}
inline void __cdecl NoAo(uint32_t, uint32_t*, brelix::AoHardwareCollection*) {}
inline void __cdecl NoDo(uint32_t, uint32_t*, brelix::DoHardwareCollection*) {}
inline void __cdecl NoPrePost(uint32_t, uint32_t*, brelix::PrePostTriggerList*) {}

// Host channel mask words per synthetic device.
constexpr uint32_t kWordsPerDevice = 1;

class MeasurementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace brelix;
    host_ = std::make_unique<HostDeviceInfo>();
    std::memset(host_.get(), 0, sizeof(HostDeviceInfo));
    HostRecord = host_.get();
    NoteHostThread();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "meas_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    std::snprintf(DriverFolder, sizeof DriverFolder, "%s", folder_.c_str());
    InternalDriverMode = kHardwareLastSetup;
    HardwareBound = 1;
    PivlibHandle = LoadLibraryA("kernel32.dll");
    PivlibAvailable = 1;
    Pivlib = BrokerEntryPoints{};
    Pivlib.InfoFromDrvToolkit = &NoInfo;
    Pivlib.TransmissionHWCollectionAI = &NoAi;
    Pivlib.TransmissionHWCollectionDI = &NoDi;
    Pivlib.TransmissionHWCollectionAO = &NoAo;
    Pivlib.TransmissionHWCollectionDO = &NoDo;
    Pivlib.MultiDrvPrePostTrigger = &NoPrePost;
    std::memset(&AnalogInputCollection, 0, sizeof AnalogInputCollection);
    std::memset(&DigitalInputCollection, 0, sizeof DigitalInputCollection);
    std::memset(&AnalogOutputCollection, 0, sizeof AnalogOutputCollection);
    std::memset(&DigitalOutputCollection, 0, sizeof DigitalOutputCollection);
    std::memset(&ChannelDeviceMap, 0, sizeof ChannelDeviceMap);
    std::memset(HardwareDescriptionTable, 0, sizeof HardwareDescriptionTable);
    CallLog().clear();
    SlotResults().clear();
    EngineLog().clear();
    SetEngineLauncher(&kScriptedLauncher);
    MeasurementRunning = 0;
    EngineStatusWord = 0;
    ResetEngineState();
    ASSERT_EQ(DRV_SetInputBufferSize(4000), 1u);
    host_->HostBlockSize = 100;
    host_->SamplingRate = 1000.0;
    host_->RateLimitMax = 100000.0;
    host_->BlockSizeParameters[0] = 1;  // the block size is set, not asked
    host_->BlockSizeParameters[1] = 100;
    Configure(1);
  }

  void TearDown() override {
    using namespace brelix;
    if (MeasurementRunning.load() != 0) DRV_StopMeas();
    DRV_StopMeas();
    DRV_SetInputBufferSize(0);
    SetEngineLauncher(nullptr);
    HostRecord = nullptr;
    PivlibAvailable = 0;
    if (PivlibHandle != nullptr) FreeLibrary(PivlibHandle);
    PivlibHandle = nullptr;
    Pivlib = BrokerEntryPoints{};
  }

  // `count` synthetic devices: each has 16 analog inputs in one mask word (scan mode 4), its ports
  // and counters at host positions 4d.., and every slot recording its calls.
  void Configure(uint32_t count) {
    using namespace brelix;
    for (uint32_t d = 0; d < kMaxDevices; ++d) {
      std::memset(&InstalledBoards[d], 0, sizeof(BoardDescription));
      DeviceSettings& s = DeviceSettingsArray[d];
      const ThreadSettingsBlock threads = DeviceSettingsArray[0].ThreadSettings;
      std::memset(&s, 0, sizeof s);
      if (d == 0) s.ThreadSettings = threads;
    }
    std::memset(&DeviceSettingsArray[0].ThreadSettings, 0, sizeof(ThreadSettingsBlock));
    DeviceSettingsArray[0].NumInstalledBoards = count;
    for (uint32_t d = 0; d < count; ++d) {
      BoardDescription& b = InstalledBoards[d];
      if (catalogueModel_ >= 0) {
        // A catalogue model's description, its routines replaced by recorders.
        b = BoardCatalogue[catalogueModel_];
        std::memset(&b.Routines, 0, sizeof b.Routines);
        RecordAllSlots(b.Routines);
      } else {
        std::snprintf(b.Vendor, sizeof b.Vendor, "Vendor%u", d);
      std::snprintf(b.ModelText, sizeof b.ModelText, "Model%u", d);
      b.ModeList[0] = kModeIrqStandard;
      b.ModeList[1] = kModePolling;
      b.ModeList[2] = kModePrePostTrigger;
      b.RateMin = 1.0;
      b.RateMax = 100000.0;
      b.SecondRateMin = 1.0;
      b.SecondRateMax = 100000.0;
      b.InputChannels[0] = 16;
      RecordAllSlots(b.Routines);
      }
      DeviceMapRow& row = ChannelDeviceMap.AnalogInput[d];
      row.Device = d;
      row.FirstMaskWord = d * kWordsPerDevice;
      row.LastMaskWord = d * kWordsPerDevice + kWordsPerDevice - 1;
      row.ChannelCount = 16 * kWordsPerDevice;
      HardwareDescriptionEntry& e = HardwareDescriptionTable[d];
      for (ChannelGroup* g : {&e.AoGroup, &e.CounterInputGroup}) {
        g->First = static_cast<uint16_t>(4 * d);
        g->Count = 4;
      }
      for (PortGroup* g : {&e.DiGroup, &e.DoGroup}) {
        g->First = static_cast<uint16_t>(4 * d);
        g->Count = 4;
      }
      e.CounterOutputGroup.First = static_cast<uint16_t>(4 * d);
      e.CounterOutputGroup.Count = 4;
    }
  }

  // Marks analog inputs `first`..`first + n - 1` of device d as used.
  void UseInputs(uint32_t d, uint32_t first, uint32_t n) {
    for (uint32_t c = first; c < first + n; ++c) {
      const uint32_t host = d * 16 * kWordsPerDevice + c;
      host_->AiUsedMasks[host / 16] |= static_cast<uint16_t>(1u << (host % 16));
    }
  }

  // Marks `count` multi-speed analog inputs of device d (time-base id 1000).
  void UseMultiSpeedInputs(uint32_t d, uint32_t count, uint32_t first = 0) {
    brelix::AnalogInputCollection.board_time_base_id[d] = 1000;
    for (uint32_t c = first; c < first + count; ++c) brelix::AnalogInputCollection.channel_used[d][c / 16][c % 16] = 1;
    brelix::AnalogInputCollection.block_size[d] = 10;
    brelix::AnalogInputCollection.ring_length[d] = 3;
  }

  uint32_t CallsOf(const std::string& entry) const {
    uint32_t n = 0;
    for (const std::string& e : CallLog()) n += e == entry ? 1 : 0;
    return n;
  }

  brelix::HostDeviceInfo* host() { return host_.get(); }

  // Index of the first catalogue model with analog inputs in the standard scan mode.
  static int32_t FirstAnalogInputModel() {
    using namespace brelix;
    BuildBoardCatalogueWithCode(104);
    for (uint32_t i = 0; i < kBoardCount; ++i) {
      const BoardDescription& b = BoardCatalogue[i];
      if (b.HasAnalogInput == 1 && b.ModeList[0] == kModeIrqStandard) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // -1: synthetic descriptions; else Configure copies this catalogue model for every device.
  int32_t catalogueModel_ = -1;

  ScriptedUi ui_;
  std::unique_ptr<brelix::HostDeviceInfo> host_;
  std::string folder_;
};

}  // namespace meas_test
