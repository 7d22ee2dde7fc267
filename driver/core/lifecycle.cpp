// Driver start-up and tear-down.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "core/driver_state.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/search_refill.h"
#include "core/pending.h"
#include "core/trace.h"
#include "core/windows_version.h"

namespace brelix {

namespace {

constexpr uint32_t kInitialRingWords = 0x20000;
constexpr double kDefaultSamplingRate = 1000.0;
constexpr uint32_t kDefaultHostBlockSize = 512;
constexpr char kGeneralSection[] = "General";
constexpr char kDriverVersionKey[] = "Drv Version";
constexpr char kNoDriverVersion[] = "- - -";

uint32_t InitDeviceHook() { return 1; }
uint32_t KillDeviceHook() { return 1; }

void CopyText(char* target, size_t size, const char* text) {
  std::snprintf(target, size, "%s", text);
}

void LoadIdentityTexts() {
  LoadDriverString(kDriverNameStringId);
  CopyText(DriverNameText, sizeof DriverNameText, SharedTextBuffer);
  LoadDriverString(kToolkitNameStringId);
  CopyText(ToolkitNameText, sizeof ToolkitNameText, SharedTextBuffer);
  LoadDriverString(kNoLibrariesStringId);
  CopyText(NoLibrariesText, sizeof NoLibrariesText, SharedTextBuffer);
  DriverStringId = kDriverNameStringId;
}

void WriteDriverVersion() {
  char version[kTextBufferSize];
  std::snprintf(version, sizeof version, "%s / %s / %s", DriverNameText, __DATE__, __TIME__);
  WriteSharedIniString(kGeneralSection, kDriverVersionKey, version);
}

void ClearConfiguredDevices() {
  for (uint32_t device = 0; device < kMaxDevices; ++device) {
    DeviceSettingsArray[device].NumInstalledBoards = 0;
    std::memset(&InstalledBoards[device], 0, sizeof InstalledBoards[device]);
  }
}

void FillDriverFolder() {
  char path[kDriverFolderSize];
  DWORD length = GetModuleFileNameA(InstanceHandle(), path, kDriverFolderSize - 1);
  path[length < kDriverFolderSize ? length : kDriverFolderSize - 1] = '\0';
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) {
    DriverFolder[0] = '\0';
    return;
  }
  slash[1] = '\0';
  CopyText(DriverFolder, sizeof DriverFolder, path);
}

// On the NT family the language setting picks the thread's locale, and with it the string tables.
void ApplyLanguageSetting() {
  static constexpr LCID kLocaleOfLanguage[] = {0, 1031, 1033, 1028, 1054};
  uint32_t code = 0;
  GetWindowsVersionCode(&code);
  if (code < 101 || code > 104) return;
  const uint32_t language = DeviceSettingsArray[0].Language;
  if (language < 1 || language > 4) return;
  SetThreadLocale(kLocaleOfLanguage[language]);
  ActiveLanguage = language;
}

void StopRunningMeasurement() {
  if (MeasurementRunning.load() == 1) DRV_StopMeas();
}

}  // namespace

uint32_t InitDevice(HostDeviceInfo* record) {
  if (record == nullptr) return 0;
  // A measurement still running would keep using what the steps below rebuild.
  StopRunningMeasurement();
  HostRecord = record;
  NoteHostThread();
  LoadIdentityTexts();
  WriteDriverVersion();
  BuildBoardCatalogue();
  ClearConfiguredDevices();
  InitCommonControls();
  FillDriverFolder();
  LoadDriverSettings();
  ApplyLanguageSetting();
  BoardDescription* boards =
      DeviceSettingsArray[0].NumInstalledBoards != 0 ? InstalledBoards : BoardCatalogue;
  DecideDriverMode(boards, DeviceSettingsArray, 0);
  BindMultiSpeedLibrary();
  FillInfoStruct();
  // The host must see the devices the search found, not the ones configured before it.
  SearchHardwareAndRefill(&SearchHardware, false);
  FillIdentityStrings();
  ResetEngineState();
  DRV_SetInputBufferSize(kInitialRingWords);
  record->SamplingRate = kDefaultSamplingRate;
  record->HostBlockSize = kDefaultHostBlockSize;
  BindTraceLibrary();
  Trace(kTraceEntryPoints, "DRV_InitDevice");
  InitDeviceHook();
  return 1;
}

uint32_t KillDevice() {
  Trace(kTraceEntryPoints, "DRV_KillDevice");
  // Buffers and libraries must not go while the engine still uses them.
  StopRunningMeasurement();
  DRV_SetInputBufferSize(0);
  DRV_SetAnalogOutputBufferMode(0, 0, 0);
  DRV_SetDigitalOutputBufferMode(0, 0, 0);
  DRV_SetCounterOutputBufferMode(0, 0, 0);
  FreeBoardLibraries();
  // The board libraries are gone: nothing may call into them until the next start-up.
  HardwareBound = 0;
  WriteSharedIniString(kGeneralSection, kDriverVersionKey, kNoDriverVersion);
  if (PivlibHandle != nullptr) FreeLibrary(PivlibHandle);
  PivlibHandle = nullptr;
  // Nothing may call into the unloaded broker either.
  PivlibAvailable = 0;
  Pivlib = BrokerEntryPoints{};
  ReleaseTraceLibrary();
  KillDeviceHook();
  return 1;
}

}  // namespace brelix

BRELIX_EXPORT uint32_t DRV_InitDevice(brelix::HostDeviceInfo* record) {
  return brelix::InitDevice(record);
}

BRELIX_EXPORT uint32_t DRV_KillDevice() { return brelix::KillDevice(); }
