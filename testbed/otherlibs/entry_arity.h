#pragma once
// How many 32-bit arguments each recorded entry point takes, and which argument (1-based) receives
// the scripted out value. Entry points not listed here take no argument; add a rule here when a
// routine starts calling one with arguments.
#include <cstdint>
#include <cstring>

namespace otherlibs {

struct EntryShape {
  uint32_t arity;
  uint32_t out_arg;    // 0: none
  uint32_t out_width;  // 2 or 4 bytes
};

inline bool EndsWith(const char* text, const char* suffix) {
  size_t length = std::strlen(text), suffix_length = std::strlen(suffix);
  return length >= suffix_length && std::strcmp(text + length - suffix_length, suffix) == 0;
}

inline EntryShape ShapeOf(const char* member, bool plug_and_play) {
  // DriverInit with a board-count out value.
  static const char* const kCountingInits[] = {
      "Gosta_DriverInit", "Lumet_DriverInit", "Morsk_DriverInit",         "Kodra_DriverInit",
      "PCI_DriverInit",   "Ruxen_DriverInit", "Vemlo_DriverInit_PlugAndPlay",
      "Yarrel_DriverInit_PlugAndPlay"};
  for (const char* name : kCountingInits) {
    if (std::strcmp(member, name) == 0) return {1, 1, 2};
  }
  if (std::strcmp(member, "Vemlo_DriverInit") == 0 || std::strcmp(member, "Yarrel_DriverInit") == 0) {
    return plug_and_play ? EntryShape{1, 1, 2} : EntryShape{0, 0, 0};
  }
  if (EndsWith(member, "_DriverInit_PnP")) return {1, 1, 2};
  if (EndsWith(member, "_SearchCard")) return {2, 1, 2};
  if (EndsWith(member, "_GetConfigAddressSpace")) return {8, 2, 4};
  if (EndsWith(member, "_GetDriverVersion")) return {1, 1, 2};
  if (EndsWith(member, "_OutputByte") || EndsWith(member, "_OutputWord")) return {2, 0, 0};
  if (EndsWith(member, "_InputByte") || EndsWith(member, "_InputWord")) return {1, 0, 0};
  if (EndsWith(member, "_ActiveBoard") || EndsWith(member, "_Check_Address")) return {1, 0, 0};
  return {0, 0, 0};
}

}  // namespace otherlibs
