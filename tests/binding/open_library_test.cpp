// Opening and closing board libraries: the calls each library gets, their arguments, which status
// decides, the open-once rule and the rule that no port is written without a delivered address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/board_open.h"
#include "binding_fixture.h"
#include "core/error_report.h"

namespace brelix {
namespace {

using testing_support::BindingWorld;

constexpr uint32_t kAnyPointer = 0xFFFFFFFF;  // a non-null out pointer
constexpr uint32_t kBoardId = 2;
constexpr uint32_t kIsaBase = 0x300;
constexpr uint32_t kDeliveredBase = 0xE000;

struct Expected {
  std::string member;
  std::vector<uint32_t> args;
};

const std::vector<uint32_t> kAddressQueryArgs = {kBoardId,    kAnyPointer, kAnyPointer, kAnyPointer,
                                                 kAnyPointer, kAnyPointer, kAnyPointer, kAnyPointer};

std::vector<Expected> SearchAndEnable(const std::string& prefix, uint32_t card_id) {
  return {{prefix + "_DriverInit", {}},
          {prefix + "_SearchCard", {kAnyPointer, card_id}},
          {prefix + "_GetConfigAddressSpace", kAddressQueryArgs},
          {prefix + "_OutputByte", {kDeliveredBase, 1}}};
}

struct OpenCase {
  uint32_t library;
  const char* model;
  uint32_t code;
  std::vector<Expected> calls;
  const char* deciding;  // scripting a failure here gives 11; null: the open cannot fail by status
};

class OpenBoardLibraryTable : public BindingWorld {
 protected:
  void BindAll(uint32_t code) {
    WindowsVersionCode = code;
    script_.SetPlugAndPlay(IsPlugAndPlayClass(code));
    ASSERT_EQ(BindLibraries_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
  }
  void TearDown() override {
    std::memset(DeviceSettingsArray[0].LibraryInUseFlags, 0,
                sizeof(DeviceSettingsArray[0].LibraryInUseFlags));
    BindingWorld::TearDown();
  }
  void Prepare(const OpenCase& c) {
    std::memset(settings_.get(), 0, sizeof(DeviceSettings) * kDevices);
    std::memset(DeviceSettingsArray[0].LibraryInUseFlags, 0,
                sizeof(DeviceSettingsArray[0].LibraryInUseFlags));
    boards_[0].LibraryIndex = kLibraryGosta;  // the binding only needs a device with a library
    SetModel(1, c.library, c.model);
    settings_[1].ID = kBoardId;
    settings_[1].BaseAddress = kIsaBase;
    BindAll(c.code);
    script_.ClearCalls();
  }
  uint32_t Open() { return OpenBoardLibrary(boards_.get(), settings_.get(), nullptr, 1); }

  void ExpectCalls(const std::vector<Expected>& expected, const std::string& where) {
    auto calls = script_.Calls();
    ASSERT_EQ(calls.size(), expected.size()) << where;
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].member, expected[i].member) << where << " call " << i;
      ASSERT_EQ(calls[i].args.size(), expected[i].args.size()) << where << " " << calls[i].member;
      for (size_t a = 0; a < calls[i].args.size(); ++a) {
        if (expected[i].args[a] == kAnyPointer) {
          EXPECT_NE(calls[i].args[a], 0u) << where << " " << calls[i].member << " arg " << a;
        } else {
          EXPECT_EQ(calls[i].args[a], expected[i].args[a])
              << where << " " << calls[i].member << " arg " << a;
        }
      }
    }
  }
};

TEST_F(OpenBoardLibraryTable, CallsArgumentsAndDecidingStatus) {
  OfferAll("complete");
  const OpenCase cases[] = {
      {kLibraryGosta, "NV-101L", 104, {{"Gosta_DriverInit", {kAnyPointer}}}, "Gosta_DriverInit"},
      {kLibraryLumet, "NV-102L", 104, {{"Lumet_DriverInit", {kAnyPointer}}}, "Lumet_DriverInit"},
      {kLibraryMorsk, "NV-103", 104, {{"Morsk_DriverInit", {kAnyPointer}}}, "Morsk_DriverInit"},
      {kLibraryKodra, "NV-105H", 104, {{"Kodra_DriverInit", {kAnyPointer}}}, "Kodra_DriverInit"},
      {kLibraryHalvo, "NV-201", 104, {{"PCI_DriverInit", {kAnyPointer}}}, "PCI_DriverInit"},
      {kLibraryVostra, "NV-351", 104,
       {{"Vostra_DriverInit", {}}, {"Vostra_SearchCard", {kAnyPointer, 0x800400}}},
       "Vostra_SearchCard"},
      {kLibraryFeldar, "NV-302", 104, SearchAndEnable("Feldar", 0x800110),
       "Feldar_GetConfigAddressSpace"},
      {kLibraryFeldar, "NV-303", 104, SearchAndEnable("Feldar", 0x800120), nullptr},
      {kLibraryFeldar, "NV-304", 104, SearchAndEnable("Feldar", 0x800140), nullptr},
      {kLibraryFeldar, "NV-305", 104, SearchAndEnable("Feldar", 0x800130), nullptr},
      {kLibraryFeldar, "NV-306", 104, SearchAndEnable("Feldar", 0x800140), nullptr},
      {kLibraryRuxen, "NV-205", 104,
       {{"Ruxen_DriverInit", {kAnyPointer}}, {"Ruxen_ActiveBoard", {kBoardId}}}, "Ruxen_ActiveBoard"},
      {kLibraryTrivel, "NV-506", 104, SearchAndEnable("Trivel", 0x800A00),
       "Trivel_GetConfigAddressSpace"},
      {kLibrarySolvek, "NV-402", 104, SearchAndEnable("Solvek", 0x800810),
       "Solvek_GetConfigAddressSpace"},
      {kLibrarySolvek, "NV-403", 104, SearchAndEnable("Solvek", 0x800800), nullptr},
      {kLibrarySolvek, "NV-401", 104, SearchAndEnable("Solvek", 0x800820), nullptr},
      {kLibrarySolvek, "NV-404", 104, SearchAndEnable("Solvek", 0x800830), nullptr},
      {kLibrarySolvek, "NV-407", 104, SearchAndEnable("Solvek", 0x800840), nullptr},
      {kLibraryBrannik, "NV-408", 104, SearchAndEnable("Brannik", 0x800CFF),
       "Brannik_GetConfigAddressSpace"},
      {kLibraryBrannik, "NV-409", 104, {{"Brannik_DriverInit", {}}}, nullptr},
      {kLibraryCestro, "NV-611", 104,
       {{"Cestro_DriverInit", {}}, {"Cestro_Check_Address", {kIsaBase}}}, "Cestro_Check_Address"},
      {kLibraryVemlo, "NV-705", 102, {{"Vemlo_DriverInit", {}}}, "Vemlo_DriverInit"},
      {kLibraryVemlo, "NV-705", 104, {{"Vemlo_DriverInit", {kAnyPointer}}}, "Vemlo_DriverInit"},
      {kLibraryYarrel, "NV-711", 101, {{"Yarrel_DriverInit", {}}}, "Yarrel_DriverInit"},
      {kLibraryYarrel, "NV-711", 7, {{"Yarrel_DriverInit", {kAnyPointer}}}, "Yarrel_DriverInit"},
      {kLibraryWimbel, "NV-612", 104, {{"Wimbel_DriverInit", {}}}, "Wimbel_DriverInit"},
      {kLibraryOrlek, "NV-601H", 104, {{"Orlek_DriverInit", {}}}, "Orlek_DriverInit"},
      {kLibraryTubrin, "Tubrin", 104, {{"Tubrin_DriverInit", {}}}, "Tubrin_DriverInit"},
      {kLibrarySelko, "NV-602", 104, {{"Selko_DriverInit", {}}}, "Selko_DriverInit"},
      {kLibraryHamrik, "NV-501", 102, {{"Hamrik_DriverInit", {}}}, "Hamrik_DriverInit"},
      {kLibraryHamrik, "NV-501", 103,
       {{"Hamrik_DriverInit_PnP", {kAnyPointer}}}, "Hamrik_DriverInit_PnP"},
      {kLibraryBendo, "NV-503H", 1, {{"Bendo_DriverInit", {}}}, "Bendo_DriverInit"},
      {kLibraryBendo, "NV-503H", 104, {{"Bendo_DriverInit_PnP", {kAnyPointer}}}, "Bendo_DriverInit_PnP"},
      {kLibraryFasker, "NV-505", 6, {{"Fasker_DriverInit", {}}}, "Fasker_DriverInit"},
      {kLibraryFasker, "NV-505", 104, {{"Fasker_DriverInit_PnP", {kAnyPointer}}}, "Fasker_DriverInit_PnP"},
      {kLibraryJovent, "NV-504H", 102, {{"Jovent_DriverInit", {}}}, "Jovent_DriverInit"},
      {kLibraryJovent, "NV-504H", 103, {{"Jovent_DriverInit_PnP", {kAnyPointer}}}, "Jovent_DriverInit_PnP"},
      {kLibraryPexto, "NV-601L", 104, {{"Pexto_DriverInit", {}}}, "Pexto_DriverInit"},
  };
  for (const char* member : {"Feldar_GetConfigAddressSpace", "Trivel_GetConfigAddressSpace",
                             "Solvek_GetConfigAddressSpace", "Brannik_GetConfigAddressSpace"}) {
    script_.Answer(member, 0, kDeliveredBase);
  }
  for (const OpenCase& c : cases) {
    const std::string where = std::string(c.model) + " under code " + std::to_string(c.code);
    Prepare(c);
    EXPECT_EQ(Open(), kErrorNone) << where;
    ExpectCalls(c.calls, where);
    EXPECT_EQ(DeviceSettingsArray[0].LibraryInUseFlags[c.library], 1u) << where;

    if (c.deciding == nullptr) continue;
    Prepare(c);
    script_.Answer(c.deciding, 9, kDeliveredBase);
    EXPECT_EQ(Open(), kHardwareNotFound) << where << " with " << c.deciding << " failing";
    EXPECT_EQ(DeviceSettingsArray[0].LibraryInUseFlags[c.library], 0u) << where;
    for (const auto& call : script_.Calls()) {
      EXPECT_EQ(call.member.find("_OutputByte"), std::string::npos)
          << where << ": no port write after a failed address query";
    }
    script_.Answer(c.deciding, 0, kDeliveredBase);
    // A later open tries again.
    script_.ClearCalls();
    EXPECT_EQ(Open(), kErrorNone) << where;
    EXPECT_FALSE(script_.Calls().empty()) << where;
  }
}

TEST_F(OpenBoardLibraryTable, FeldarNv301ProgramsThreeRegistersBeforeEnabling) {
  OfferAll("complete");
  script_.Answer("Feldar_GetConfigAddressSpace", 0, kDeliveredBase);
  OpenCase c{kLibraryFeldar, "NV-301", 104, {}, nullptr};
  Prepare(c);
  EXPECT_EQ(Open(), kErrorNone);
  ExpectCalls({{"Feldar_DriverInit", {}},
               {"Feldar_SearchCard", {kAnyPointer, 0x800100}},
               {"Feldar_GetConfigAddressSpace", kAddressQueryArgs},
               {"Feldar_OutputByte", {kDeliveredBase + 0xC8, 0x3F}},
               {"Feldar_OutputByte", {kDeliveredBase + 0xCC, 0x3F}},
               {"Feldar_OutputByte", {kDeliveredBase + 0xD0, 0x3F}},
               {"Feldar_OutputByte", {kDeliveredBase, 1}}},
              "NV-301");
}

TEST_F(OpenBoardLibraryTable, NoPortWriteWithoutADeliveredAddress) {
  OfferAll("complete");
  // The query succeeds but delivers no base: nothing is written to port 0.
  script_.Answer("Trivel_GetConfigAddressSpace", 0, 0);
  Prepare({kLibraryTrivel, "NV-506", 104, {}, nullptr});
  EXPECT_EQ(Open(), kHardwareNotFound);
  for (const auto& call : script_.Calls()) EXPECT_NE(call.member, "Trivel_OutputByte");
  // A Solvek model without a card id is not searched at all.
  Prepare({kLibrarySolvek, "NV-405", 104, {}, nullptr});
  EXPECT_EQ(Open(), kHardwareNotFound);
  EXPECT_TRUE(script_.Calls().empty());
}

TEST_F(OpenBoardLibraryTable, UnknownWindowsOpensNoTwoSetFamily) {
  OfferAll("complete");
  for (uint32_t library : {kLibraryVemlo, kLibraryYarrel, kLibraryHamrik, kLibraryBendo,
                           kLibraryFasker, kLibraryJovent}) {
    Prepare({library, "model", 0, {}, nullptr});
    EXPECT_EQ(Open(), kHardwareNotFound) << library;
    EXPECT_TRUE(script_.Calls().empty()) << library;
    EXPECT_EQ(DeviceSettingsArray[0].LibraryInUseFlags[library], 0u) << library;
  }
}

TEST_F(OpenBoardLibraryTable, BadIndexUnavailableLibraryAndBadDevice) {
  Offer(kLibraryKodra, "missing_required");
  Offer(kLibraryLumet, "complete");
  for (uint32_t library : {0u, 24u, 0xFFFFFFFFu, static_cast<uint32_t>(kLibraryKodra)}) {
    Prepare({library, "NV-105H", 104, {}, nullptr});
    EXPECT_EQ(Open(), kHardwareNotFound) << library;
    EXPECT_EQ(SearchCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kHardwareNotFound);
    EXPECT_EQ(CloseCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
    EXPECT_TRUE(script_.Calls().empty()) << library;
    for (uint32_t flag : DeviceSettingsArray[0].LibraryInUseFlags) EXPECT_EQ(flag, 0u);
  }
  EXPECT_EQ(OpenBoardLibrary(boards_.get(), settings_.get(), nullptr, kBoardCount), kHardwareNotFound);
  EXPECT_EQ(OpenBoardLibrary(nullptr, settings_.get(), nullptr, 0), kHardwareNotFound);
  EXPECT_EQ(CloseCard_Norvak(boards_.get(), nullptr, nullptr, 0), kErrorNone);
}

TEST_F(OpenBoardLibraryTable, SearchCardGivesElevenForEveryFailure) {
  OfferAll("complete");
  for (uint16_t status : {1, 2, 14, 0xFFFF}) {
    Prepare({kLibraryKodra, "NV-105H", 104, {}, nullptr});
    script_.Answer("Kodra_DriverInit", status);
    EXPECT_EQ(SearchCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kHardwareNotFound);
  }
  script_.Answer("Kodra_DriverInit", 0);
  EXPECT_EQ(SearchCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
}

TEST_F(OpenBoardLibraryTable, OpenOnceForTwoDevicesAndOneCloseForBoth) {
  OfferAll("complete");
  Prepare({kLibraryKodra, "NV-105H", 104, {}, nullptr});
  SetModel(2, kLibraryKodra, "NV-104L");
  EXPECT_EQ(OpenOnceForDevice(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(OpenOnceForDevice(boards_.get(), settings_.get(), nullptr, 2), kErrorNone);
  EXPECT_EQ(script_.CalledMembers(), (std::vector<std::string>{"Kodra_DriverInit"}));
  EXPECT_EQ(settings_[1].DriverInitialised, 1u);
  EXPECT_EQ(settings_[2].DriverInitialised, 1u);

  EXPECT_EQ(CloseCard_Norvak(boards_.get(), settings_.get(), nullptr, 2), kErrorNone);
  EXPECT_EQ(DeviceSettingsArray[0].LibraryInUseFlags[kLibraryKodra], 0u);
  EXPECT_EQ(CloseCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(script_.CalledMembers(),
            (std::vector<std::string>{"Kodra_DriverInit", "Kodra_DriverClose"}));
  EXPECT_EQ(settings_[1].DriverInitialised, 1u) << "closing leaves the device flags";

  // The next Init of a device that still carries its flag opens the closed library again.
  EXPECT_EQ(OpenOnceForDevice(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(script_.CalledMembers().back(), "Kodra_DriverInit");
  EXPECT_EQ(ReleaseForDevice(settings_.get(), 1), kErrorNone);
  EXPECT_EQ(settings_[1].DriverInitialised, 0u);
  EXPECT_EQ(ReleaseForDevice(settings_.get(), 1), kErrorNone);
}

// A working copy of the settings (the test panel's) shares the live in-use flags.
TEST_F(OpenBoardLibraryTable, AWorkingCopyOpensTheLibraryOnceWithTheLiveRecord) {
  OfferAll("complete");
  Prepare({kLibraryKodra, "NV-105H", 104, {}, nullptr});
  auto working_copy = std::make_unique<DeviceSettings[]>(kDevices);
  std::memcpy(working_copy.get(), settings_.get(), sizeof(DeviceSettings) * kDevices);
  EXPECT_EQ(OpenBoardLibrary(boards_.get(), working_copy.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(OpenBoardLibrary(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(script_.CalledMembers(), (std::vector<std::string>{"Kodra_DriverInit"}));
  EXPECT_EQ(CloseCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(CloseCard_Norvak(boards_.get(), working_copy.get(), nullptr, 1), kErrorNone);
  EXPECT_EQ(script_.CalledMembers(),
            (std::vector<std::string>{"Kodra_DriverInit", "Kodra_DriverClose"}));
}

TEST_F(OpenBoardLibraryTable, CloseCallsEachLibrarysOwnClose) {
  OfferAll("complete");
  const std::pair<uint32_t, const char*> closes[] = {
      {kLibraryHalvo, "PCI_DriverClose"}, {kLibraryTubrin, "Tubrin_DriverClose"},
      {kLibraryVemlo, "Vemlo_DriverClose"}, {kLibraryPexto, "Pexto_DriverClose"}};
  for (const auto& [library, close] : closes) {
    Prepare({library, "model", 104, {}, nullptr});
    ASSERT_EQ(Open(), kErrorNone);
    script_.ClearCalls();
    EXPECT_EQ(CloseCard_Norvak(boards_.get(), settings_.get(), nullptr, 1), kErrorNone);
    EXPECT_EQ(script_.CalledMembers(), (std::vector<std::string>{close}));
  }
}

TEST(ErrorReportFill, FillsAllSixFieldsAndCutsLongTexts) {
  ErrorReport report;
  std::memset(&report, 0x55, sizeof(report));
  static const char kFile[] = "Norvak_LeseAI";
  FillErrorReport(&report, "Init_AnalogInput_Phase_I_Norvak_Kodra", "Kodra", "Card1_StartScan", 0x8001,
                  kFile, 321, 4);
  EXPECT_STREQ(report.DriverFunction, "Init_AnalogInput_Phase_I_Norvak_Kodra");
  EXPECT_EQ(report.ApiErrorValue, 0x8001u);
  EXPECT_STREQ(report.ApiFunction, "API__Kodra_Card1_StartScan");
  EXPECT_EQ(report.SourcePath, kFile);
  EXPECT_EQ(report.SourceLine, 321u);
  EXPECT_EQ(report.ErrorDevice, 4u);

  std::string long_name(250, 'x');
  FillErrorReport(&report, long_name.c_str(), "Kodra", long_name.c_str(), 1, kFile, 1, 0);
  EXPECT_EQ(std::strlen(report.DriverFunction), kFunctionNameSize - 1);
  EXPECT_EQ(std::strlen(report.ApiFunction), kFunctionNameSize - 1);
  FillErrorReport(nullptr, "x", "y", "z", 1, kFile, 1, 0);
}

TEST(ErrorMsgHook, WritesNothing) {
  char text[16] = "keep";
  EXPECT_EQ(ErrorMsg_Norvak(text, 21), kErrorNone);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(ErrorMsg_Norvak(nullptr, 0), kErrorNone);
}

}  // namespace
}  // namespace brelix
