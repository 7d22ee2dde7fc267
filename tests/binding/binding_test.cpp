// Binding the board libraries' entry points and checking their versions, with recording libraries.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "binding/entry_points.h"
#include "binding/norvak_routines.h"
#include "binding_fixture.h"
#include "core/error_report.h"

namespace brelix {
namespace {

using testing_support::BindingWorld;

std::vector<uint32_t> Flags() {
  return std::vector<uint32_t>(LibraryAvailableFlags, LibraryAvailableFlags + kBoardLibraryCount);
}

std::vector<uint32_t> OnlyFlag(uint32_t library) {
  std::vector<uint32_t> flags(kBoardLibraryCount, 0);
  flags[library - 1] = 1;
  return flags;
}

bool AnyPointerOf(uint32_t library) {
  for (const EntryPointRow& row : kEntryPointRows) {
    if (row.library == library && EntryPointOf(row) != nullptr) return true;
  }
  return false;
}

TEST(EntryPointTable, CountsNamesAndMarks) {
  const uint32_t expected_counts[kBoardLibraryCount] = {25, 48, 46, 48, 10, 27, 30, 12, 13, 10, 10, 9,
                                                        10, 10, 8,  8,  12, 8,  16, 14, 14, 14, 9};
  std::map<uint32_t, uint32_t> counts;
  std::set<std::string> names;
  std::set<std::string> optional;
  std::set<uint32_t> with_variants;
  for (const EntryPointRow& row : kEntryPointRows) {
    ++counts[row.library];
    names.insert(row.name);
    if (row.required == 0) optional.insert(row.name);
    if (row.variant != EntryVariant::Always) with_variants.insert(row.library);
  }
  for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) EXPECT_EQ(counts[k], expected_counts[k - 1]) << k;
  EXPECT_EQ(names.size(), 409u);
  EXPECT_EQ(optional, (std::set<std::string>{"Gosta_RemoveIrq", "Gosta_Delay"}));
  EXPECT_EQ(with_variants, (std::set<uint32_t>{13, 14, 19, 20, 21, 22}));
}

TEST(WindowsVersionClasses, DirectPortAndPlugAndPlay) {
  for (uint32_t code = 0; code < 300; ++code) {
    bool direct = (code >= 1 && code <= 6) || code == 99 || code == 101 || code == 102;
    bool pnp = code == 7 || code == 103 || code == 104;
    EXPECT_EQ(IsDirectPortClass(code), direct) << code;
    EXPECT_EQ(IsPlugAndPlayClass(code), pnp) << code;
  }
}

class Binding : public BindingWorld {};

TEST_F(Binding, EveryCompleteLibraryIsAvailable) {
  OfferAll("complete");
  SetModel(0, kLibraryKodra, "NV-105H");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  EXPECT_EQ(Flags(), std::vector<uint32_t>(kBoardLibraryCount, 1));
  EXPECT_NE(BoardLibraryEntryPoints.Kodra_Card0_StartScan, nullptr);
  EXPECT_NE(BoardLibraryEntryPoints.Bendo_DriverInit_PnP, nullptr);
  EXPECT_EQ(BoardLibraryEntryPoints.Bendo_DriverInit, nullptr) << "the direct-port set is not bound";
}

TEST_F(Binding, ResultsOfTheBinding) {
  SetModel(0, kLibraryNone, "");
  std::fill(LibraryAvailableFlags, LibraryAvailableFlags + kBoardLibraryCount, 7u);
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kNoBoardLibrary);
  EXPECT_EQ(Flags(), std::vector<uint32_t>(kBoardLibraryCount, 7)) << "flags untouched";

  SetModel(0, kLibraryKodra, "NV-105H");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kBoardLibraryTooOld);
  EXPECT_EQ(Flags(), std::vector<uint32_t>(kBoardLibraryCount, 0));

  Offer(kLibraryKodra, "complete");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  EXPECT_EQ(Flags(), OnlyFlag(kLibraryKodra));

  // Libraries 15 to 23 do not count for the result.
  Withdraw(kLibraryKodra);
  Offer(kLibraryFasker, "complete");
  SetModel(0, kLibraryFasker, "NV-505");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kBoardLibraryTooOld);
  EXPECT_EQ(Flags(), OnlyFlag(kLibraryFasker));
}

TEST_F(Binding, ALibraryMissingOneRequiredNameKeepsNoPointer) {
  Offer(kLibraryKodra, "missing_required");
  Offer(kLibraryLumet, "complete");
  SetModel(0, kLibraryKodra, "NV-105H");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  EXPECT_EQ(Flags(), OnlyFlag(kLibraryLumet));
  EXPECT_FALSE(AnyPointerOf(kLibraryKodra));
  EXPECT_TRUE(AnyPointerOf(kLibraryLumet));
}

TEST_F(Binding, GostaWithoutItsOptionalNamesIsAvailable) {
  Offer(kLibraryGosta, "optional_missing");
  SetModel(0, kLibraryGosta, "NV-101L");
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  EXPECT_EQ(Flags(), OnlyFlag(kLibraryGosta));
  EXPECT_EQ(BoardLibraryEntryPoints.Gosta_Delay, nullptr);
  EXPECT_NE(BoardLibraryEntryPoints.Gosta_DriverInit, nullptr);
}

// The two-set families: which flavour is usable under which Windows.
TEST_F(Binding, VariantSetsFollowTheWindowsClass) {
  // Vemlo and Yarrel export DriverInit under one name in both sets, so their plug-and-play
  // library also binds the direct-port set.
  struct Case {
    const char* flavour;
    uint32_t code;
    uint32_t available;
    uint32_t vemlo_yarrel_available;
  };
  const Case cases[] = {
      {"plug_and_play", 102, 0, 1}, {"plug_and_play", 103, 1, 1}, {"plug_and_play", 104, 1, 1},
      {"plug_and_play", 0, 1, 1},   {"direct_port", 102, 1, 1},   {"direct_port", 6, 1, 1},
      {"direct_port", 104, 0, 0},   {"direct_port", 7, 0, 0},     {"direct_port", 0, 1, 1},
  };
  SetModel(0, kLibraryKodra, "NV-105H");
  for (const Case& c : cases) {
    Offer(kLibraryKodra, "complete");
    for (uint32_t k : {kLibraryVemlo, kLibraryYarrel, kLibraryHamrik, kLibraryBendo, kLibraryFasker,
                       kLibraryJovent}) {
      Offer(k, c.flavour);
    }
    WindowsVersionCode = c.code;
    EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
    for (uint32_t k : {kLibraryVemlo, kLibraryYarrel, kLibraryHamrik, kLibraryBendo, kLibraryFasker,
                       kLibraryJovent}) {
      bool one_name = k == kLibraryVemlo || k == kLibraryYarrel;
      EXPECT_EQ(LibraryAvailableFlags[k - 1], one_name ? c.vemlo_yarrel_available : c.available)
          << c.flavour << " under code " << c.code << ", library " << k;
    }
    if (c.code == 0) {
      EXPECT_EQ(BoardLibraryEntryPoints.Bendo_DriverInit, nullptr);
      EXPECT_EQ(BoardLibraryEntryPoints.Bendo_DriverInit_PnP, nullptr);
      EXPECT_EQ(BoardLibraryEntryPoints.Vemlo_DriverInit_Direct, nullptr);
      EXPECT_EQ(BoardLibraryEntryPoints.Vemlo_DriverInit_PlugAndPlay, nullptr);
      EXPECT_NE(BoardLibraryEntryPoints.Bendo_DriverClose, nullptr);
    }
  }
}

TEST_F(Binding, ALibraryThatLostItsHandleLosesPointersAndFlag) {
  Offer(kLibraryKodra, "complete");
  Offer(kLibraryLumet, "complete");
  SetModel(0, kLibraryKodra, "NV-105H");
  ASSERT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  Withdraw(kLibraryLumet);
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  EXPECT_EQ(Flags(), OnlyFlag(kLibraryKodra));
  EXPECT_FALSE(AnyPointerOf(kLibraryLumet));
}

TEST_F(Binding, BadDeviceOrArrayGivesHardwareNotFound) {
  EXPECT_EQ(BindLibraries_Norvak(nullptr, nullptr, nullptr, 0), kHardwareNotFound);
  EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, kBoardCount), kHardwareNotFound);
  EXPECT_EQ(CheckLibraryVersion_Norvak(boards_.get(), nullptr, nullptr, kBoardCount),
            kHardwareNotFound);
}

class VersionCheck : public BindingWorld {
 protected:
  uint32_t CheckWith(uint32_t library, const char* member, uint16_t reported, double required) {
    Offer(library, "complete");
    SetModel(0, library, "model");
    boards_[0].LibraryVersion = required;
    EXPECT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
    script_.Answer(member, reported);
    script_.ClearCalls();
    return CheckLibraryVersion_Norvak(boards_.get(), settings_.get(), nullptr, 0);
  }
};

TEST_F(VersionCheck, ReportedVersionAgainstTheRecord) {
  EXPECT_EQ(CheckWith(kLibraryKodra, "Kodra_GetDllVersion", 0x200, 513.0), kBoardLibraryTooOld);
  EXPECT_EQ(CheckWith(kLibraryKodra, "Kodra_GetDllVersion", 0x201, 513.0), kErrorNone);
  EXPECT_EQ(CheckWith(kLibraryKodra, "Kodra_GetDllVersion", 0x202, 513.0), kErrorNone);
  EXPECT_EQ(CheckWith(kLibraryGosta, "Gosta_GetDllVersion", 0x300, 768.0), kErrorNone);
  EXPECT_EQ(CheckWith(kLibraryGosta, "Gosta_GetDllVersion", 0x2FF, 768.0), kBoardLibraryTooOld);
  EXPECT_EQ(CheckWith(kLibraryMorsk, "Morsk_GetDllVersion", 0x201, 513.0), kErrorNone);
  EXPECT_EQ(CheckWith(kLibraryLumet, "Lumet_GetDllVersion", 0x100, 513.0), kBoardLibraryTooOld);
}

TEST_F(VersionCheck, AsksTheDriverVersionWithAnOutValue) {
  CheckWith(kLibraryKodra, "Kodra_GetDllVersion", 0x201, 513.0);
  auto calls = script_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].member, "Kodra_GetDllVersion");
  EXPECT_EQ(calls[1].member, "Kodra_GetDriverVersion");
  ASSERT_EQ(calls[1].args.size(), 1u);
  EXPECT_NE(calls[1].args[0], 0u);
}

TEST_F(VersionCheck, MissingEntryPointsAndUncheckedLibraries) {
  SetModel(0, kLibraryKodra, "NV-105H");
  boards_[0].LibraryVersion = 513.0;
  EXPECT_EQ(CheckLibraryVersion_Norvak(boards_.get(), settings_.get(), nullptr, 0),
            kBoardLibraryTooOld);
  EXPECT_EQ(CheckWith(kLibraryTrivel, "Trivel_GetDllVersion", 0, 513.0), kErrorNone);
  EXPECT_TRUE(script_.Calls().empty()) << "libraries from 5 on have no version check";
  SetModel(0, 0, "");
  EXPECT_EQ(CheckLibraryVersion_Norvak(boards_.get(), settings_.get(), nullptr, 0), kErrorNone);
}

}  // namespace
}  // namespace brelix
