#include "catalogue/model_helpers.h"

#include <cstring>

namespace brelix {

namespace {

constexpr const char kVendor[] = "Norvak Co.,LTD";
constexpr const char kSettingsFile[] = "Brelix.INI";
constexpr const char kSensorFile[] = "SENSORS.INI";
constexpr uint32_t kHostCapabilityBits = 0x10028;
constexpr uint32_t kHostCapabilityBits2 = 5;
constexpr uint32_t kModeSelectNoInput = 3;
constexpr uint32_t kPortGroupDirections = 2;

// Fixed https addresses of the host maker's driver downloads (never taken from a settings file).
constexpr const char kDownloadPage[] = "https://downloads.quadrel.example/drivers/";
constexpr const char* kDownloadArchives[6] = {
    "https://downloads.quadrel.example/drivers/quadrel5_de.zip",
    "https://downloads.quadrel.example/drivers/quadrel5_en.zip",
    "https://downloads.quadrel.example/drivers/quadrel6_de.zip",
    "https://downloads.quadrel.example/drivers/quadrel6_en.zip",
    "https://downloads.quadrel.example/drivers/quadrel7_de.zip",
    "https://downloads.quadrel.example/drivers/quadrel7_en.zip",
};

constexpr const char kNoExpansionName[] = "- - -";
constexpr const char kExpansionDocumentKind[] = "PDF";

constexpr double kRateMin = 1.0;
constexpr double kPollingRate = 5.0;
constexpr uint32_t kClockInternal = 1;
constexpr uint16_t kInputChannelCode = 4;

}  // namespace

void ApplySharedRoutines(BoardDescription* record) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  for (uint32_t slot = 0; slot < kRoutineSlotCount; ++slot) {
    const void* hook = EmptyHookForSlot(slot);
    std::memcpy(reinterpret_cast<char*>(&table) + slot * sizeof(void (*)()), &hook, sizeof(hook));
  }
  table.BindLibraries = BindLibraries_Norvak;
  table.CheckLibraryVersion = CheckLibraryVersion_Norvak;
  table.SearchCard = SearchCard_Norvak;
  table.CloseCard = CloseCard_Norvak;
  table.ErrorMsg = ErrorMsg_Norvak;
}

void ApplyCatalogueDefaults(BoardDescription* record) {
  if (record == nullptr) return;
  SetText(record->Vendor, kVendor);
  for (uint32_t k = 0; k <= kBoardLibraryCount; ++k) SetText(record->LibraryNames[k], BoardLibraryFileName(k));
  record->ShowLibraryVersion = 1;
  record->ConfirmFoundBoard = 1;
  SetText(record->SettingsFileName, kSettingsFile);
  SetText(record->SensorFile, kSensorFile);
  SetText(record->DownloadPage, kDownloadPage);
  for (uint32_t k = 0; k < 6; ++k) SetText(record->DownloadArchives[k], kDownloadArchives[k]);
  record->HostCapabilityBits = kHostCapabilityBits;
  record->HostCapabilityBits2 = kHostCapabilityBits2;
  record->MasterCapable = 1;
  record->MasterButtonEnabled = 1;
  record->ModeSelectRule = kModeSelectNoInput;
  record->DialogProc = BoardConfigDlgProc;
  ApplySharedRoutines(record);
}

void ApplyPciBus(BoardDescription* record, uint32_t id_lowest, uint32_t id_highest) {
  if (record == nullptr) return;
  record->BusType = kBusPci;
  record->FoundBySearch = 1;
  record->UserResources = 0;
  record->IdNumberLowest = id_lowest;
  record->IdNumberHighest = id_highest;
}

void ApplyIsaBus(BoardDescription* record, const IsaResources& resources, uint32_t found_by_search) {
  if (record == nullptr) return;
  record->BusType = kBusIsa;
  record->FoundBySearch = found_by_search;
  record->UserResources = found_by_search != 0 ? 0 : 1;
  record->BaseAddressLowest = resources.lowest;
  record->BaseAddressHighest = resources.highest;
  record->BaseAddressStep = resources.step;
  record->BaseAddressDefault = resources.default_address;
  std::memcpy(record->IrqChoices, resources.irqs, sizeof(record->IrqChoices));
  record->DefaultIrqPos = resources.default_irq_pos;
}

void SetLibrary(BoardDescription* record, uint32_t library_index, const char* version_text,
                double version_value) {
  if (record == nullptr) return;
  record->LibraryIndex = library_index;
  SetText(record->LibraryVersionText, version_text);
  record->LibraryVersion = version_value;
}

void ApplyAnalogInput(BoardDescription* record, const AnalogInputSpec& spec) {
  if (record == nullptr) return;
  record->HasAnalogInput = 1;
  for (uint32_t c = 0; c < 3; ++c) {
    record->InputChannels[c] = spec.channels[c];
    record->FeatureFlags[kFeatureSingleEnded + c] = spec.offered[c];
  }
  record->AdcCodes = spec.adc_codes;
  record->RateMin = kRateMin;
  record->RateMax = spec.rate_max;
  record->SecondRateMin = kRateMin;
  record->SecondRateMax = spec.rate_max;
  record->ClockSources = kClockInternal;
  record->AcquisitionModes = kModeIrqStandard | kModePolling;
  record->PollingRateMin = kPollingRate;
  record->PollingRateMax = kPollingRate;
  record->InputChannelCode = kInputChannelCode;
  record->ModeSelectRule = 0;
  WriteInputTable(record, spec.table);
}

void ApplyAnalogOutput(BoardDescription* record, uint32_t channels, uint32_t dac_codes,
                       OutputRangeTable table) {
  if (record == nullptr) return;
  record->OutputChannels = channels;
  record->HasAnalogOutput = 1;
  record->DacCodes = dac_codes;
  WriteOutputTable(record, table);
}

void ApplyPlainPorts(BoardDescription* record, uint32_t di_ports, uint32_t do_ports, uint32_t bits) {
  if (record == nullptr) return;
  record->DiPorts = di_ports;
  record->DoPorts = do_ports;
  record->DiPortFlags[kPortFlagWords] = di_ports != 0 ? 1 : 0;
  record->DoPortFlags[kPortFlagWords] = do_ports != 0 ? 1 : 0;
  record->PortBits = bits;
}

void ApplyPortGroups(BoardDescription* record, uint32_t groups) {
  if (record == nullptr) return;
  if (groups > kBoardPortGroups) groups = kBoardPortGroups;
  for (uint32_t g = 0; g < groups; ++g) {
    for (uint32_t p = 0; p < 3; ++p) {
      record->DiPortFlags[GroupPortFlagIndex(g, p)] = 1;
      record->DoPortFlags[GroupPortFlagIndex(g, p)] = 1;
    }
  }
  record->PortGroupMode = kPortGroupDirections;
  record->DialogProc = BoardConfigDioDlgProc;
}

void ApplyNoExpansionEntry(BoardDescription* record) {
  if (record == nullptr) return;
  BoardExpansionEntry& entry = record->ExpansionTable[0];
  std::memset(&entry, 0, sizeof(entry));
  SetText(entry.Name, kNoExpansionName);
  entry.Present = 1;
  SetText(entry.DocumentKind, kExpansionDocumentKind);
  record->ExpansionEnabled = 1;
}

}  // namespace brelix
