// The error report as the user sees it: dialog 10005 created from its real template and procedure
// (modeless, through the recording runner), the driver message box and DRV_ShowError.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/board_description.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "recording_ui_runner.h"
#include "setup/device_settings.h"

namespace {

using brelix::DriverErrorReport;
using brelix::InstalledBoards;

constexpr uint32_t kLongMessageId = 9999;  // 648 characters, from the test's own string table

uint32_t g_explain_result = 0;
uint32_t ExplainStatus(char* text, uint32_t value) {
  std::strcpy(text, value == 3 ? "Board busy" : "?");
  return g_explain_result;
}

std::string Control(const norvak_test::DialogSnapshot& dialog, int id) {
  auto found = dialog.controls.find(id);
  return found == dialog.controls.end() ? "<missing>" : found->second;
}

bool HasText(const norvak_test::DialogSnapshot& dialog, const std::string& text) {
  for (const auto& control : dialog.controls) {
    if (control.second == text) return true;
  }
  return false;
}

DWORD WINAPI ReportFromEngineThread(void*) {
  brelix::ReportError(20, 0, 17);
  return 0;
}

class ErrorReportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadLocale(1033);
    ui_.CaptureDialogs(true);
    std::strcpy(brelix::DriverNameText, "Brelix 2.25");
    brelix::DriverStringId = 30007;
    std::memset(InstalledBoards, 0, 3 * sizeof InstalledBoards[0]);
    std::strcpy(InstalledBoards[0].Vendor, "Norvak Co.,LTD");
    std::strcpy(InstalledBoards[0].ModelText, "NV-104L");
    std::strcpy(InstalledBoards[1].ModelText, "NV-409");
    DriverErrorReport = brelix::ErrorReport{};
  }
  void TearDown() override {
    std::memset(InstalledBoards, 0, 3 * sizeof InstalledBoards[0]);
    brelix::InternalDriverMode = 0;
    brelix::HardwareBound = 0;
  }
  const norvak_test::DialogSnapshot& OnlyDialog() {
    EXPECT_EQ(ui_.Snapshots().size(), 1u);
    static const norvak_test::DialogSnapshot kNone;
    return ui_.Snapshots().empty() ? kNone : ui_.Snapshots().back();
  }
  void FillBoardLibraryFailure(const char* path) {
    std::strcpy(DriverErrorReport.DriverFunction, "Execute_AnalogOutput_Norvak_Kodra");
    std::strcpy(DriverErrorReport.ApiFunction, "API__Kodra_Da");
    DriverErrorReport.ApiErrorValue = 3;
    DriverErrorReport.SourcePath = path;
    DriverErrorReport.SourceLine = 412;
    DriverErrorReport.ErrorDevice = 0;
  }
  norvak_test::RecordingUiRunner ui_;
};

TEST_F(ErrorReportDialog, OrdinaryCodeShowsTitleMessageAndDriverSource) {
  brelix::ReportError(18, brelix::kTitleVendorOfDevice0, 8);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].templateId, 10005);
  const auto& dialog = OnlyDialog();
  EXPECT_EQ(dialog.caption, "Error Message");
  EXPECT_EQ(Control(dialog, 201), "Norvak Co.,LTD, Version: Brelix 2.25");
  EXPECT_EQ(Control(dialog, 202),
            "Error 018\nCannot find hardware driver. Please verify the hardware installation using "
            "your hardware vendor's documentation.\n");
  EXPECT_EQ(Control(dialog, 203), "File: Kestrum, Line: 8");
  EXPECT_TRUE(HasText(dialog, "Possibly Reason:"));
  EXPECT_EQ(Control(dialog, IDOK), "OK");
}

TEST_F(ErrorReportDialog, TitleSources) {
  struct Case { uint32_t who; const char* title; };
  const Case cases[] = {
      {101, "Brelix 2.25, Version: Brelix 2.25"},
      {0, "NV-104L, Version: Brelix 2.25"},
      {1, "NV-409, Version: Brelix 2.25"},
      {2, ", Version: Brelix 2.25"},      // an all-zero record
      {100000, ", Version: Brelix 2.25"}, // no such device
  };
  for (const Case& c : cases) {
    ui_.Clear();
    brelix::ReportError(11, c.who, 1);
    EXPECT_EQ(Control(OnlyDialog(), 201), c.title) << "title source " << c.who;
  }
}

TEST_F(ErrorReportDialog, UnterminatedModelTextStaysInsideItsField) {
  std::memset(InstalledBoards[1].ModelText, 'M', sizeof InstalledBoards[1].ModelText);
  brelix::ReportError(11, 1, 1);
  EXPECT_EQ(Control(OnlyDialog(), 201),
            std::string(sizeof InstalledBoards[1].ModelText, 'M') + ", Version: Brelix 2.25");
}

TEST_F(ErrorReportDialog, BoardLibraryFailureInSimulationStartsWithTwoEmptyLines) {
  brelix::InternalDriverMode = brelix::kSimulationLastSetup;
  FillBoardLibraryFailure("D:\\src\\HW_ao\\Kodra_ao.cpp");
  brelix::ReportError(21, 0, 99);
  const auto& dialog = OnlyDialog();
  EXPECT_EQ(Control(dialog, 202),
            "\n\nDriver function: Execute_AnalogOutput_Norvak_Kodra\nAPI function: API__Kodra_Da\n"
            "API error value: 3");
  EXPECT_EQ(Control(dialog, 203), "File: Kodra_ao.cpp, Line: 412");
}

TEST_F(ErrorReportDialog, BoardLibraryFailureAsksTheBoardForAnExplanation) {
  brelix::InternalDriverMode = brelix::kHardwareLastSetup;
  brelix::HardwareBound = 1;
  InstalledBoards[0].Routines.ErrorMsg = &ExplainStatus;
  FillBoardLibraryFailure("Kodra_ao.cpp");
  g_explain_result = 0;
  brelix::ReportError(21, 0, 99);
  EXPECT_EQ(Control(OnlyDialog(), 202).rfind("Board busy\n\nDriver function: ", 0), 0u);
  EXPECT_EQ(Control(OnlyDialog(), 203), "File: Kodra_ao.cpp, Line: 412");

  ui_.Clear();
  g_explain_result = 7;  // the routine failed: no explanation
  brelix::ReportError(21, 0, 99);
  EXPECT_EQ(Control(OnlyDialog(), 202).rfind("Driver function: ", 0), 0u);
}

TEST_F(ErrorReportDialog, BrokenReportFieldsNeverOverflow) {
  brelix::InternalDriverMode = brelix::kHardwareLastSetup;
  brelix::HardwareBound = 1;
  std::memset(DriverErrorReport.DriverFunction, 'D', sizeof DriverErrorReport.DriverFunction);
  std::memset(DriverErrorReport.ApiFunction, 'A', sizeof DriverErrorReport.ApiFunction);
  DriverErrorReport.SourcePath = nullptr;
  DriverErrorReport.SourceLine = 5;
  DriverErrorReport.ErrorDevice = 500;  // outside the records: no board is asked
  brelix::ReportError(21, 0, 1);
  const auto& dialog = OnlyDialog();
  EXPECT_EQ(Control(dialog, 202), "\n\nDriver function: " + std::string(100, 'D') +
                                      "\nAPI function: " + std::string(100, 'A') +
                                      "\nAPI error value: 0");
  EXPECT_EQ(Control(dialog, 203), "File: , Line: 5");
}

TEST_F(ErrorReportDialog, LongMessagesAreCut) {
  brelix::ReportError(kLongMessageId, 101, 1);
  const std::string shown = Control(OnlyDialog(), 202);
  EXPECT_EQ(shown.size(), 499u);
  EXPECT_EQ(shown.substr(0, 10), "0123456789");
  brelix::LoadDriverString(kLongMessageId);
  EXPECT_EQ(std::strlen(brelix::SharedTextBuffer), 399u);
}

TEST_F(ErrorReportDialog, MissingMessageShowsAnEmptyText) {
  brelix::ReportError(25, 101, 3);
  EXPECT_EQ(Control(OnlyDialog(), 202), "");
  brelix::LoadDriverString(31);
  EXPECT_STREQ(brelix::SharedTextBuffer, "");
}

TEST_F(ErrorReportDialog, ReportsOffTheHostThreadAreLeftForTheHost) {
  auto record = std::make_unique<brelix::HostDeviceInfo>();
  brelix::HostDeviceInfo* host = record.get();
  brelix::HostRecord = host;
  brelix::NoteHostThread();
  HANDLE engine = CreateThread(nullptr, 0, ReportFromEngineThread, nullptr, 0, nullptr);
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(WaitForSingleObject(engine, 30000), WAIT_OBJECT_0);
  CloseHandle(engine);
  EXPECT_TRUE(ui_.Calls().empty());
  EXPECT_EQ(host->PendingError, 20u);
  brelix::ReportError(20, 0, 17);  // the host thread itself shows it
  EXPECT_EQ(ui_.Calls().size(), 1u);
  brelix::HostRecord = nullptr;
}

class DriverMessages : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadLocale(1033); }
  void TearDown() override {
    SetThreadLocale(1033);
    brelix::HostRecord = nullptr;
  }
  norvak_test::RecordingUiRunner ui_;
};

TEST_F(DriverMessages, MessageBoxIsATaskModalStopBoxCaptionedHardwareDriver) {
  ui_.Answer(IDOK);
  EXPECT_EQ(brelix::ShowDriverMessage(36), IDOK);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  const auto& box = ui_.Calls()[0];
  EXPECT_EQ(box.kind, brelix::UiCallKind::MessageBox);
  EXPECT_EQ(box.caption, "Hardware driver");
  EXPECT_EQ(box.text, "Hint 036\nNote: You are in simulation mode (off line).\n");
  EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONSTOP | MB_TASKMODAL));
}

TEST_F(DriverMessages, ShowErrorShowsAndClearsThePendingCode) {
  auto record = std::make_unique<brelix::HostDeviceInfo>();
  brelix::HostDeviceInfo* host = record.get();
  brelix::HostRecord = host;
  host->PendingError = 10;
  EXPECT_EQ(DRV_ShowError(), 1u);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].caption, "Hardware driver");
  EXPECT_EQ(ui_.Calls()[0].text,
            "Error 010\nExperiment must be stopped to execute this function.\n");
  EXPECT_EQ(host->PendingError, 0u);

  ui_.Clear();
  EXPECT_EQ(DRV_ShowError(), 1u);
  EXPECT_TRUE(ui_.Calls().empty());

  brelix::HostRecord = nullptr;  // before any start-up: nothing shown, nothing written
  EXPECT_EQ(DRV_ShowError(), 1u);
  EXPECT_TRUE(ui_.Calls().empty());
}

DWORD WINAPI ReportCode20FromEngineThread(void*) {
  brelix::ReportError(20, 0, 18);
  return 0;
}

// While the host's message box is open, an engine thread leaves its own code.
class ReportWhileBoxIsOpen final : public brelix::UiRunner {
 public:
  ReportWhileBoxIsOpen() : previous_(brelix::SetUiRunner(this)) {}
  ~ReportWhileBoxIsOpen() override { brelix::SetUiRunner(previous_); }
  INT_PTR Run(const brelix::UiCall& call) override {
    shown.push_back(call.text);
    if (shown.size() == 1) {
      HANDLE engine = CreateThread(nullptr, 0, ReportCode20FromEngineThread, nullptr, 0, nullptr);
      if (engine != nullptr) {
        engineFinished = WaitForSingleObject(engine, 30000) == WAIT_OBJECT_0;
        CloseHandle(engine);
      }
    }
    return IDOK;
  }
  std::vector<std::string> shown;
  bool engineFinished = false;

 private:
  brelix::UiRunner* previous_;
};

TEST(DriverMessagesPending, ACodeLeftWhileTheBoxIsOpenIsKeptForTheNextCall) {
  SetThreadLocale(1033);
  auto record = std::make_unique<brelix::HostDeviceInfo>();
  brelix::HostRecord = record.get();
  brelix::NoteHostThread();
  record->PendingError = 10;
  {
    ReportWhileBoxIsOpen ui;
    EXPECT_EQ(DRV_ShowError(), 1u);
    ASSERT_TRUE(ui.engineFinished);
    EXPECT_EQ(record->PendingError, 20u);
    EXPECT_EQ(DRV_ShowError(), 1u);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].rfind("Error 010\n", 0), 0u) << ui.shown[0];
    EXPECT_EQ(ui.shown[1].rfind("Error 020\n", 0), 0u) << ui.shown[1];
    EXPECT_EQ(record->PendingError, 0u);
  }
  brelix::HostRecord = nullptr;
}

TEST_F(DriverMessages, GermanThreadLocaleChoosesTheGermanTexts) {
  SetThreadLocale(MAKELCID(1031, SORT_DEFAULT));
  brelix::ShowDriverMessage(18);
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].caption, "Hardwaretreiber");
  EXPECT_EQ(ui_.Calls()[0].text.rfind("Fehler 018\n", 0), 0u) << ui_.Calls()[0].text;
  brelix::LoadDriverString(28);
  EXPECT_EQ(std::string(brelix::SharedTextBuffer).rfind("Hinweis 028\n", 0), 0u);
  brelix::LoadDriverString(30007);
  EXPECT_STREQ(brelix::SharedTextBuffer, "Brelix 2.25");
}

TEST(DriverStrings, LocaleWithoutATableFallsBackToTheSystemChoice) {
  for (LCID locale : {LCID{1028}, LCID{1054}}) {
    SetThreadLocale(locale);
    brelix::LoadDriverString(18);
    const std::string text = brelix::SharedTextBuffer;
    EXPECT_TRUE(text.rfind("Error 018\n", 0) == 0 || text.rfind("Fehler 018\n", 0) == 0)
        << locale << ": " << text;
  }
  SetThreadLocale(1033);
}

TEST(DriverStrings, EveryMessageStartsWithItsHeadingInBothLanguages) {
  const int kAbsent[] = {25, 31, 35, 61, 62};
  for (LCID locale : {LCID{1033}, LCID{1031}}) {
    SetThreadLocale(locale);
    for (int code = 0; code <= 63; ++code) {
      brelix::LoadDriverString(code);
      const std::string text = brelix::SharedTextBuffer;
      if (std::find(std::begin(kAbsent), std::end(kAbsent), code) != std::end(kAbsent)) {
        EXPECT_EQ(text, "") << code;
      } else if (code == 21) {
        EXPECT_EQ(text, "\n");
      } else if (code == 60) {
        EXPECT_EQ(text.rfind(locale == 1033 ? "Hint\n" : "Hinweis\n", 0), 0u) << text;
      } else {
        char number[8];
        std::snprintf(number, sizeof number, " %03d\n", code);
        EXPECT_NE(text.find(number), std::string::npos) << locale << ": " << text;
        const bool heading = locale == 1033
                                 ? (text.rfind("Error", 0) == 0 || text.rfind("Warning", 0) == 0 ||
                                    text.rfind("Hint", 0) == 0)
                                 : (text.rfind("Fehler", 0) == 0 || text.rfind("Hinweis", 0) == 0);
        EXPECT_TRUE(heading) << locale << ": " << text;
      }
    }
  }
  SetThreadLocale(1033);
}

}  // namespace
