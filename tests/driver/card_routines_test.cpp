#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/board_description.h"
#include "core/card_routines.h"
#include "core/error_report.h"
#include "setup/device_settings.h"

namespace {

struct SlotLog {
  int calls = 0;
  uint32_t device = 0;
  uint32_t errorValue = 0;
  brelix::BoardDescription* boards = nullptr;
  brelix::DeviceSettings* settings = nullptr;
  brelix::ErrorReport* report = nullptr;
};
SlotLog g_log;
uint32_t g_result = 0;

uint32_t FakeSearchCard(brelix::BoardDescription* r, brelix::DeviceSettings* s,
                        brelix::ErrorReport* e, uint32_t d) {
  ++g_log.calls;
  g_log.boards = r;
  g_log.settings = s;
  g_log.report = e;
  g_log.device = d;
  return g_result;
}

uint32_t FakeErrorMsg(char* text, uint32_t value) {
  ++g_log.calls;
  g_log.errorValue = value;
  std::strcpy(text, "explained");
  return g_result;
}

constexpr uint32_t kDevice = 3;

class CardRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = SlotLog{};
    g_result = 0;
    std::memset(&brelix::InstalledBoards[kDevice].Routines, 0, sizeof(brelix::RoutineTable));
    brelix::InstalledBoards[kDevice].Routines.SearchCard = &FakeSearchCard;
    brelix::InstalledBoards[kDevice].Routines.CloseCard = &FakeSearchCard;
    brelix::InstalledBoards[kDevice].Routines.ErrorMsg = &FakeErrorMsg;
    brelix::InternalDriverMode = brelix::kHardwareLastSetup;
    brelix::HardwareBound = 1;
  }
  void TearDown() override {
    std::memset(&brelix::InstalledBoards[kDevice].Routines, 0, sizeof(brelix::RoutineTable));
    brelix::InternalDriverMode = 0;
    brelix::HardwareBound = 0;
  }
};

TEST_F(CardRoutines, CallTheSlotWithTheDriverArraysInHardwareModes) {
  for (uint32_t mode : {0u, 1u, 2u}) {
    brelix::InternalDriverMode = mode;
    g_result = 0;
    EXPECT_EQ(brelix::DRV_SearchCard(kDevice, 1), 0);
    g_result = 11;
    EXPECT_EQ(brelix::DRV_CloseCard(kDevice), -2);
  }
  EXPECT_EQ(g_log.calls, 6);
  EXPECT_EQ(g_log.boards, brelix::InstalledBoards);
  EXPECT_EQ(g_log.settings, brelix::DeviceSettingsArray);
  EXPECT_EQ(g_log.report, &brelix::DriverErrorReport);
  EXPECT_EQ(g_log.device, kDevice);
}

TEST_F(CardRoutines, CallNothingInSimulationUnboundOrEmpty) {
  char text[64] = "kept";
  for (uint32_t mode : {3u, 4u, 5u}) {
    brelix::InternalDriverMode = mode;
    EXPECT_EQ(brelix::DRV_SearchCard(kDevice, 1), 0);
    EXPECT_EQ(brelix::DRV_ErrorMsg(kDevice, text, 5), 0);
  }
  brelix::InternalDriverMode = 0;
  brelix::HardwareBound = 0;
  EXPECT_EQ(brelix::DRV_CloseCard(kDevice), 0);
  brelix::HardwareBound = 1;
  EXPECT_EQ(brelix::DRV_SearchCard(kDevice + 1, 1), 0);  // empty slots
  EXPECT_EQ(brelix::DRV_SearchCard(brelix::kBoardCount, 1), 0);  // no such record
  EXPECT_EQ(g_log.calls, 0);
  EXPECT_STREQ(text, "kept");
}

TEST_F(CardRoutines, ErrorMsgSlotGetsOnlyTheBufferAndTheValue) {
  char text[64] = "";
  EXPECT_EQ(brelix::DRV_ErrorMsg(kDevice, text, 3), 0);
  EXPECT_STREQ(text, "explained");
  EXPECT_EQ(g_log.errorValue, 3u);
  g_result = 1;
  EXPECT_EQ(brelix::DRV_ErrorMsg(kDevice, text, 3), -2);
}

}  // namespace
