// The update notice and the block-size question as real dialogs: created from their templates,
// driven by messages from inside their modal loops.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/dll_main.h"
#include "core/driver_state.h"
#include "core/error_report.h"
#include "core/ui_seam.h"
#include "settings_fixture.h"
#include "setup/device_settings.h"
#include "setup/setup_resource_ids.h"

namespace brelix_test {
namespace {

using namespace brelix;

constexpr UINT kRunScript = WM_APP + 7;

// Runs each dialog for real; once it is up, `script` runs inside its modal loop and must end it.
class ScriptedDialogRunner : public UiRunner {
 public:
  // Called with step 0 once the dialog is up; PostStep asks for a further call with the next step.
  std::function<void(HWND, int)> script;
  int dialogs = 0;
  uint16_t lastTemplate = 0;

  INT_PTR Run(const UiCall& call) override {
    if (call.kind != UiCallKind::Dialog) return 0;
    ++dialogs;
    lastTemplate = call.templateId;
    active_ = this;
    inner_ = call.proc;
    return DialogBoxParamA(call.module, call.TemplateResource(), call.owner, Forward, call.param);
  }

 private:
  static INT_PTR CALLBACK Forward(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunScript) {
      active_->script(dialog, static_cast<int>(wParam));
      return TRUE;
    }
    const INT_PTR result = inner_(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PostMessageA(dialog, kRunScript, 0, 0);
    return result;
  }
  static ScriptedDialogRunner* active_;
  static DLGPROC inner_;
};
ScriptedDialogRunner* ScriptedDialogRunner::active_ = nullptr;
DLGPROC ScriptedDialogRunner::inner_ = nullptr;

std::string WindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void PostStep(HWND dialog, int step) { PostMessageA(dialog, kRunScript, static_cast<WPARAM>(step), 0); }

// Draws owner-drawn control `id` of the dialog once, as a paint would.
void DrawItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_STATIC;
  item.CtlID = static_cast<UINT>(id);
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = control;
  item.hDC = GetDC(control);
  GetClientRect(control, &item.rcItem);
  SendMessageA(dialog, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
  ReleaseDC(control, item.hDC);
}

class SetupDialogTest : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    // Templates and strings are in this program; the files stay in the test's folder.
    SetDriverModule(GetModuleHandleA(nullptr));
    std::snprintf(DriverFolder, sizeof DriverFolder, "%s\\", Folder().c_str());
    SetUiRunner(&runner_);
  }
  void TearDown() override {
    SetUiRunner(nullptr);
    DriverFolder[0] = '\0';
    DriverFolderTest::TearDown();
  }
  ScriptedDialogRunner runner_;
};

TEST_F(SetupDialogTest, UpdateNoticeShowsItsBlueTextOnceAndClosesWithOkOrEscape) {
  WritePrivateProfileStringA("General", "Drv Version", "Brelix 2.10", DriverIni().c_str());
  for (WPARAM button : {IDOK, IDCANCEL}) {
    std::string caption;
    LOGFONTA font{};
    bool ownerDrawn = false;
    std::string drawnText;
    runner_.script = [&](HWND dialog, int) {
      caption = WindowText(dialog);
      HWND text = GetDlgItem(dialog, IDC_NOTICE_TEXT);
      ownerDrawn = text != nullptr && (GetWindowLongA(text, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW;
      HFONT noticeFont = reinterpret_cast<HFONT>(GetWindowLongPtrA(dialog, DWLP_USER));
      if (noticeFont != nullptr) GetObjectA(noticeFont, sizeof font, &font);
      SharedTextBuffer[0] = '\0';
      DrawItem(dialog, IDC_NOTICE_TEXT);
      drawnText = SharedTextBuffer;
      SendMessageA(dialog, WM_COMMAND, button, 0);
    };
    runner_.dialogs = 0;
    LoadDriverSettings();
    EXPECT_EQ(runner_.dialogs, 1);
    EXPECT_EQ(runner_.lastTemplate, IDD_UPDATE_NOTICE);
    EXPECT_EQ(caption, "Hardware Setup - update driver");
    EXPECT_TRUE(ownerDrawn);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfWeight, 700);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(drawnText.rfind("If you updated the hardware driver, you must delete the Brelix.INI file", 0), 0u)
        << drawnText;
  }
}

TEST_F(SetupDialogTest, BlockSizeQuestionTakesOnlyOkAndStoresTheSize) {
  DriverBlockSize = 512;
  BlockSizeQueryArmed = 1;
  std::string shown;
  LRESULT limit = 0;
  bool cancelVisible = true;
  bool stillOpenAfterCancel = false;
  runner_.script = [&](HWND dialog, int step) {
    HWND edit = GetDlgItem(dialog, IDC_BLOCK_SIZE_EDIT);
    if (step == 0) {
      EXPECT_EQ(WindowText(dialog), "Information for driver");
      shown = WindowText(edit);
      limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
      cancelVisible = (GetWindowLongA(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      SendMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
      PostStep(dialog, 1);  // runs only while the dialog is still open
      return;
    }
    stillOpenAfterCancel = true;
    SetWindowTextA(edit, "2048");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(QueryBlockSize(0, 0, 1), 2048u);
  EXPECT_EQ(runner_.dialogs, 1);
  EXPECT_EQ(shown, "512");
  EXPECT_EQ(limit, 32);
  EXPECT_FALSE(cancelVisible);
  EXPECT_TRUE(stillOpenAfterCancel);
  EXPECT_EQ(DriverBlockSize.load(), 2048u);
  EXPECT_EQ(GetPrivateProfileIntA("General", "Blocksize", 0, DriverIni().c_str()), 2048u);
  EXPECT_EQ(GetPrivateProfileIntA("Quadrel", "Blocksize", 0, DriverIni().c_str()), 2048u);

  runner_.dialogs = 0;
  EXPECT_EQ(QueryBlockSize(0, 0, 1), 2048u);  // disarmed: no second question
  EXPECT_EQ(runner_.dialogs, 0);
}

}  // namespace
}  // namespace brelix_test
