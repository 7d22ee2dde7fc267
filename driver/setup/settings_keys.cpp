#include "setup/settings_keys.h"

#include <cstdio>

namespace brelix {

namespace {

// Key text with the device number and, for arrays, the element index.
class KeyText {
 public:
  KeyText(const char* format, uint32_t n) { std::snprintf(text_, sizeof text_, format, static_cast<int>(n)); }
  KeyText(const char* format, uint32_t n, uint32_t i) {
    std::snprintf(text_, sizeof text_, format, static_cast<int>(n), static_cast<int>(i));
  }
  operator const char*() const { return text_; }

 private:
  char text_[96];
};

constexpr const char* kAnalogInputThreadKeys[] = {
    "AD MMI Thread",       "AD Delay Stop Measurement", "AD Thread Priority",
    "AD Thread Sleep",     "AD Thread Processor",       "AD Buffer overruns",
};
constexpr const char* kDirectionThreadKeys[] = {
    "MMI Thread", "Thread Priority", "Thread Sleep", "Thread Processor", "Buffer overruns",
};
constexpr const char* kThreadDirections[] = {"DI", "AO", "DO"};

constexpr const char* kPortGroupFieldKeys[kPortGroupFields] = {
    "DIO Config Port A%u[%%d]", "DIO Config Port B%u[%%d]", "DIO Config Port C%u[%%d]",
    "DIO Config Port C%u Low[%%d]", "DIO Config Port C%u High[%%d]",
};

constexpr const char* kExpansionKeys[] = {
    "Expansion iType[%d][%d]",          "Expansion iMuxInput_0_15[%d][%d]",
    "Expansion iMuxInput_16_31[%d][%d]", "Expansion iCJCInput[%d][%d]",
    "Expansion iMuxGain_0_15[%d][%d]",   "Expansion iMuxGain_16_31[%d][%d]",
    "Expansion iThermoType[%d][%d]",     "Expansion iVexc[%d][%d]",
    "Expansion iTCScale[%d][%d]",        "Expansion iTCOptions[%d][%d]",
};

uint32_t* ExpansionField(ExpansionEntry& entry, uint32_t k) {
  uint32_t* fields[] = {&entry.iType,          &entry.iMuxInput_0_15, &entry.iMuxInput_16_31,
                        &entry.iCJCInput,      &entry.iMuxGain_0_15,  &entry.iMuxGain_16_31,
                        &entry.iThermoType,    &entry.iVexc,          &entry.iTCScale,
                        &entry.iTCOptions};
  return fields[k];
}

void VisitIntArray(SettingsKeyVisitor& v, const char* format, uint32_t n, uint32_t* values,
                   uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) v.Int(KeyText(format, n, i), &values[i]);
}

}  // namespace

void VisitGlobalKeys(SettingsKeyVisitor& v, DeviceSettings& head) {
  v.SharedInt("SPRACHE", "TYP", &head.Language);
  v.Int("DriverMode", &head.DriverMode);
  v.Int("DriverModeInit", &head.DriverModeInit);
  v.Int("NumInstalledBoards", &head.NumInstalledBoards);
  v.Int("Master", &head.Master);
  v.Int("AD channel from Slave", &head.ADChannelFromSlave);
  VisitIntArray(v, "iAutoDownload[%d][%d]", 0, head.iAutoDownload, kAutoDownloadCount);

  uint32_t* word = head.ThreadSettings.Words;
  for (const char* key : kAnalogInputThreadKeys) v.Int(key, word++);
  for (const char* direction : kThreadDirections) {
    for (const char* name : kDirectionThreadKeys) {
      char key[48];
      std::snprintf(key, sizeof key, "%s %s", direction, name);
      v.Int(key, word++);
    }
  }
}

void VisitDeviceKeys(SettingsKeyVisitor& v, DeviceSettings& r, uint32_t n) {
  v.Int(KeyText("ID[%d]", n), &r.ID);
  v.Int(KeyText("BaseAddress[%d]", n), &r.BaseAddress);
  v.Int(KeyText("IRQPos[%d]", n), &r.IRQPos);
  v.Int(KeyText("Place1[%d]", n), &r.Place1);
  v.Int(KeyText("Place2[%d]", n), &r.Place2);
  v.Int(KeyText("PlaceMDA1[%d]", n), &r.PlaceMDA1);
  v.Int(KeyText("PlaceMDA2[%d]", n), &r.PlaceMDA2);
  v.Int(KeyText("DI High Speed[%d]", n), &r.DIHighSpeed);
  v.Int(KeyText("Clock[%d]", n), &r.Clock);
  v.Int(KeyText("Mode[%d]", n), &r.Mode);
  v.Int(KeyText("AD Range[%d]", n), &r.ADRange);
  v.Int(KeyText("AD Config[%d]", n), &r.ADConfig);
  v.Int(KeyText("AD Scan Order[%d]", n), &r.ADScanOrder);
  v.Int(KeyText("AD Use Trg[%d]", n), &r.ADUseTrg);
  v.Int(KeyText("AD Trg Type[%d]", n), &r.ADTrgType);
  v.Double(KeyText("AD Trg Low[%d]", n), &r.ADTrgLow);
  v.Double(KeyText("AD Trg High[%d]", n), &r.ADTrgHigh);

  v.Word(KeyText("TriggerMode[%d]", n), &r.TriggerMode);
  v.Word(KeyText("TriggerSource[%d]", n), &r.TriggerSource);
  v.Word(KeyText("TriggerLevel[%d]", n), &r.TriggerLevel);
  v.Word(KeyText("TriggerSlope[%d]", n), &r.TriggerSlope);
  v.Word(KeyText("TriggerClock[%d]", n), &r.TriggerClock);
  v.Word(KeyText("TriggerClockSource[%d]", n), &r.TriggerClockSource);
  v.Word(KeyText("TriggerPostCount[%d]", n), &r.TriggerPostCount);
  for (uint32_t k = 0; k < 9; ++k) {
    char format[32];
    std::snprintf(format, sizeof format, "Trg_7741_%u[%%d]", static_cast<unsigned>(k + 1));
    v.Word(KeyText(format, n), &r.Trg_7741[k]);
  }

  v.Int(KeyText("TC Scale[%d]", n), &r.TCScale);
  v.Int(KeyText("TC Options[%d]", n), &r.TCOptions);
  v.Int(KeyText("iPreTrigger[%d]", n), &r.iPreTrigger);
  v.Int(KeyText("iPostTrigger[%d]", n), &r.iPostTrigger);
  VisitIntArray(v, "AD Range[%d][%d]", n, r.ADRangePerChannel, kAdChannelSettings);
  VisitIntArray(v, "DA Range[%d][%d]", n, r.DARangePerChannel, kDaChannelSettings);
  v.Int(KeyText("iDARange0_3[%d]", n), &r.iDARange0_3);
  v.Int(KeyText("iDARange4_7[%d]", n), &r.iDARange4_7);

  for (uint32_t g = 0; g < kPortGroups; ++g) {
    for (uint32_t f = 0; f < kPortGroupFields; ++f) {
      char format[48];
      std::snprintf(format, sizeof format, kPortGroupFieldKeys[f], static_cast<unsigned>(g));
      v.Int(KeyText(format, n), &r.DIOConfig[g][f]);
    }
  }

  for (uint32_t e = 0; e < kExpansionEntries; ++e) {
    for (uint32_t k = 0; k < 10; ++k) v.Int(KeyText(kExpansionKeys[k], n, e), ExpansionField(r.Expansion[e], k));
  }

  for (uint32_t q = 0; q < kQuadChannels; ++q) {
    v.Int(KeyText("iQuadChannel[%d]", n), &r.iQuadChannel);
    v.Int(KeyText("iQuadInputMode[%d][%d]", n, q), &r.iQuadInputMode[q]);
    v.Int(KeyText("iQuadLatchSource[%d][%d]", n, q), &r.iQuadLatchSource[q]);
    v.Int(KeyText("iQuadResetValue[%d][%d]", n, q), &r.iQuadResetValue[q]);
    v.Int(KeyText("iQuadFreeRun[%d][%d]", n, q), &r.iQuadFreeRun[q]);
    v.Int(KeyText("iQuadResetAfterLatch[%d][%d]", n, q), &r.iQuadResetAfterLatch[q]);
  }

  VisitIntArray(v, "Place[%d][%d]", n, r.Place, kPlaceCount);
  for (uint32_t p = 0; p < kPlaceDCount; ++p) v.Double(KeyText("PlaceD[%d][%d]", n, p), &r.PlaceD[p]);
  for (uint32_t p = 0; p < kPlaceSZCount; ++p) {
    v.Text(KeyText("PlaceSZ[%d][%d]", n, p), r.PlaceSZ[p], kPlaceSZLength);
  }
  v.Long(KeyText("GPSetting1[%d]", n), &r.GPSetting1);
  VisitIntArray(v, "bDIO_DirectionOut[%d][%d]", n, r.bDIO_DirectionOut, kDioDirectionBits);
  VisitIntArray(v, "bCIO_DirectionOut[%d][%d]", n, r.bCIO_DirectionOut, kCioDirectionBits);
  v.Int(KeyText("iTimeout[%d]", n), &r.iTimeout);
  v.Double(KeyText("dTimeout[%d]", n), &r.dTimeout);
  v.Int(KeyText("iADType[%d]", n), &r.iADType);
  v.Int(KeyText("iADTrigType[%d]", n), &r.iADTrigType);
  v.Int(KeyText("iADTrigChan[%d]", n), &r.iADTrigChan);
  v.Double(KeyText("dADTrigLevel[%d]", n), &r.dADTrigLevel);
  v.Int(KeyText("iADTrigEdge[%d]", n), &r.iADTrigEdge);
  v.Int(KeyText("iADTrigPreTrg[%d]", n), &r.iADTrigPreTrg);
  v.Text(KeyText("szDatei[%d]", n), r.szDatei, sizeof r.szDatei);
  v.Text(KeyText("szPfad[%d]", n), r.szPfad, sizeof r.szPfad);
  v.Int(KeyText("iPort[%d]", n), &r.iPort);
  v.Int(KeyText("iModus[%d]", n), &r.iModus);
  v.Int(KeyText("iBaud[%d]", n), &r.iBaud);
  // These four carry no device index: the file keeps the last device's values.
  v.Text("szDLLVersion", r.szDLLVersion, sizeof r.szDLLVersion);
  v.Text("szDriverVersion", r.szDriverVersion, sizeof r.szDriverVersion);
  v.Text("szDriverVer", r.szDriverVer, sizeof r.szDriverVer);
  v.Text("szDriverName", r.szDriverName, sizeof r.szDriverName);
}

}  // namespace brelix
