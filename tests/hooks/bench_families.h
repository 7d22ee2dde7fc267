#pragma once
// The continuous-scan families whose real board libraries run on the bench.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/library_names.h"
#include "catalogue/models/pci_family_hooks.h"
#include "scan_library.h"

namespace hooks_test {

struct BenchFamily {
  const char* name;
  const FamilyUnderTest* library;
  uint32_t library_index;
  brelix::AnalogInputHooks hooks;
};

inline const BenchFamily kBenchFamilies[] = {
    {"Kodra", &kKodraFamily, brelix::kLibraryKodra, brelix::kKodraAnalogInput},
    {"Lumet", &kLumetFamily, brelix::kLibraryLumet, brelix::kLumetAnalogInput},
};

inline std::string BenchFamilyName(const ::testing::TestParamInfo<BenchFamily>& info) {
  return info.param.name;
}

}  // namespace hooks_test
