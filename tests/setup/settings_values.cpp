#include "settings_values.h"

#include <cstdio>

namespace brelix_test {

using namespace brelix;

void FillDeviceValues(DeviceSettings& r, uint32_t seed) {
  uint32_t next = seed * 10000 + 1;
  auto value = [&next]() { return next++; };
  r.ID = value();
  r.Board = kTestBoards[seed % 3];
  r.BaseAddress = 0x300 + seed;
  r.IRQPos = 1 + seed;
  r.Place1 = value();
  r.Place2 = value();
  r.PlaceMDA1 = value();
  r.PlaceMDA2 = value();
  r.DIHighSpeed = value();
  r.Clock = value();
  r.Mode = 1;  // the second acquisition mode of the test boards
  r.ADRange = 2 + seed;
  r.ADConfig = 1 + seed % 2;
  r.ADScanOrder = value();
  r.ADUseTrg = value();
  r.ADTrgType = value();
  r.ADTrgLow = -1.25 - seed;
  r.ADTrgHigh = 123456.7 + seed;  // exponent form
  r.TriggerMode = static_cast<uint16_t>(value());
  r.TriggerSource = static_cast<uint16_t>(value());
  r.TriggerSlope = static_cast<uint16_t>(value());
  r.TriggerClock = static_cast<uint16_t>(value());
  r.TriggerClockSource = static_cast<uint16_t>(value());
  r.TriggerLevel = static_cast<uint16_t>(60000 + seed);  // above the signed 16-bit range
  r.TriggerPostCount = static_cast<uint16_t>(value());
  for (uint16_t& t : r.Trg_7741) t = static_cast<uint16_t>(value());
  r.TCScale = value();
  r.TCOptions = value();
  r.iPreTrigger = value();
  r.iPostTrigger = value();
  for (uint32_t& a : r.ADRangePerChannel) a = value();
  for (uint32_t c = 0; c < kDaChannelSettings; ++c) r.DARangePerChannel[c] = (c + seed) % 16;
  r.iDARange0_3 = value();
  r.iDARange4_7 = value();
  for (auto& group : r.DIOConfig) {
    for (uint32_t& field : group) field = value();
  }
  for (ExpansionEntry& e : r.Expansion) {
    uint32_t* words = &e.iType;
    for (uint32_t k = 0; k < 10; ++k) words[k] = value();
  }
  r.iQuadChannel = value();
  for (uint32_t q = 0; q < kQuadChannels; ++q) {
    r.iQuadInputMode[q] = value();
    r.iQuadLatchSource[q] = value();
    r.iQuadResetValue[q] = value();
    r.iQuadFreeRun[q] = value();
    r.iQuadResetAfterLatch[q] = value();
  }
  for (uint32_t& p : r.Place) p = value();
  for (uint32_t p = 0; p < kPlaceDCount; ++p) r.PlaceD[p] = p * 0.5 - seed;
  for (uint32_t p = 0; p < kPlaceSZCount; ++p) std::snprintf(r.PlaceSZ[p], kPlaceSZLength, "text %u.%u", seed, p);
  r.GPSetting1 = -1000000 - static_cast<int32_t>(seed);
  for (uint32_t& b : r.bDIO_DirectionOut) b = value() % 2;
  for (uint32_t& b : r.bCIO_DirectionOut) b = value() % 2 + 2;
  r.iTimeout = value();
  r.dTimeout = 2.75 + seed;
  r.iADType = value();
  r.iADTrigType = value();
  r.iADTrigChan = value();
  r.dADTrigLevel = -300000.0 - seed;
  r.iADTrigEdge = value();
  r.iADTrigPreTrg = value();
  std::snprintf(r.szDatei, sizeof r.szDatei, "file%u.dat", seed);
  std::snprintf(r.szPfad, sizeof r.szPfad, "C:\\data\\device %u", seed);
  r.iPort = value();
  r.iModus = value();
  r.iBaud = value();
  std::snprintf(r.szDLLVersion, sizeof r.szDLLVersion, "dll %u", seed);
  std::snprintf(r.szDriverVersion, sizeof r.szDriverVersion, "driver %u", seed);
  std::snprintf(r.szDriverVer, sizeof r.szDriverVer, "v%u.0", seed);
  std::snprintf(r.szDriverName, sizeof r.szDriverName, "name %u", seed);
}

void FillGlobalValues(DeviceSettings& head) {
  head.DriverMode = 1;
  head.DriverModeInit = 1;
  head.Master = 7;
  head.ADChannelFromSlave = 1;
  head.Language = 2;
  for (uint32_t i = 0; i < kAutoDownloadCount; ++i) head.iAutoDownload[i] = 50 + i;
  for (uint32_t w = 0; w < kThreadSettingWords; ++w) head.ThreadSettings.Words[w] = 70 + w;
}

}  // namespace brelix_test
