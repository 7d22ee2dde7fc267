#pragma once
// The key table of Brelix.INI, walked in one order by both the save and the load.
#include <cstdint>

#include "setup/device_settings.h"

namespace brelix {

// One operation per key type; the save writes the field, the load reads it (a missing key leaves
// the field unchanged).
class SettingsKeyVisitor {
 public:
  virtual ~SettingsKeyVisitor() = default;
  virtual void Int(const char* key, uint32_t* field) = 0;
  virtual void Long(const char* key, int32_t* field) = 0;
  virtual void Word(const char* key, uint16_t* field) = 0;
  virtual void Double(const char* key, double* field) = 0;
  // `fieldSize` bytes including the terminator; a read takes at most min(79, fieldSize - 1).
  virtual void Text(const char* key, char* field, uint32_t fieldSize) = 0;
  // Ovrin.INI integer.
  virtual void SharedInt(const char* section, const char* key, uint32_t* field) = 0;
};

// Ovrin.INI [SPRACHE] "TYP" and the record-0 keys after "Blocksize", in file order.
void VisitGlobalKeys(SettingsKeyVisitor& visitor, DeviceSettings& head);

// The keys of device n after "Board[%d]", in file order.
void VisitDeviceKeys(SettingsKeyVisitor& visitor, DeviceSettings& record, uint32_t n);

}  // namespace brelix
