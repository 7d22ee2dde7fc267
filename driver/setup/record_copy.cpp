// Copies between settings records carry only what belongs to one device: the global head, the
// thread settings, the library-in-use flags and all run-time state stay with the target record.
#include <cstddef>
#include <cstring>

#include "setup/device_settings.h"

namespace brelix {

namespace {


void KeepBytes(DeviceSettings& to, const DeviceSettings& kept, size_t begin, size_t end) {
  auto* target = reinterpret_cast<unsigned char*>(&to);
  const auto* source = reinterpret_cast<const unsigned char*>(&kept);
  std::memcpy(target + begin, source + begin, end - begin);
}

constexpr size_t kHeadEnd = offsetof(DeviceSettings, ID);
constexpr size_t kRunTimeBegin = offsetof(DeviceSettings, TreeItem);
constexpr size_t kRunTimeEnd = offsetof(DeviceSettings, TriggerMode);

}  // namespace

void CopyDevicePersistedFields(DeviceSettings& to, const DeviceSettings& from) {
  if (&to == &from) return;
  const DeviceSettings kept = to;
  to = from;
  KeepBytes(to, kept, 0, kHeadEnd);
  KeepBytes(to, kept, kRunTimeBegin, kRunTimeEnd);
  to.ChannelMapRow = kept.ChannelMapRow;
  to.DaChannelShown = kept.DaChannelShown;
  std::memcpy(to.LibraryInUseFlags, kept.LibraryInUseFlags, sizeof to.LibraryInUseFlags);
  for (uint32_t e = 0; e < kExpansionEntries; ++e) {
    to.Expansion[e].ModuleActive = kept.Expansion[e].ModuleActive;
    to.Expansion[e].CollectionIndex = kept.Expansion[e].CollectionIndex;
  }
  to.ThreadSettings = kept.ThreadSettings;
}

}  // namespace brelix
