#pragma once
// Every message box, modal dialog, help call and shell call of the driver goes through one runner.
// The product runner opens the real thing; tests install a runner that records each call and
// answers it from a script, so no code path can block a test on a modal window.
#include <windows.h>

#include <cstdint>
#include <string>

namespace brelix {

enum class UiCallKind { MessageBox, Dialog, WinHelp, Shell };

// One user-interface request, with everything the real call would get.
struct UiCall {
  UiCallKind kind = UiCallKind::MessageBox;
  HWND owner = nullptr;
  // MessageBox
  std::string caption;
  std::string text;
  UINT flags = 0;
  // Dialog: template from `module`; `templateId` is 0 when the template is named by text.
  HINSTANCE module = nullptr;
  uint16_t templateId = 0;
  std::string templateName;
  DLGPROC proc = nullptr;
  LPARAM param = 0;
  // WinHelp: file, command, data. Shell: verb, file (in `file`), parameters, directory, show.
  std::string file;
  UINT command = 0;
  ULONG_PTR data = 0;
  std::string verb;
  std::string parameters;
  std::string directory;
  int show = 0;

  // Template argument for the dialog functions.
  LPCSTR TemplateResource() const {
    return templateId != 0 ? MAKEINTRESOURCEA(templateId) : templateName.c_str();
  }
};

class UiRunner {
 public:
  virtual ~UiRunner() = default;
  // The value the real call returns (message-box or dialog result, BOOL, or the shell's
  // instance value as an integer).
  virtual INT_PTR Run(const UiCall& call) = 0;
};

// The runner that opens real windows.
UiRunner& ProductUiRunner();
// Installs `runner` (null: the product runner) and returns the one it replaces.
UiRunner* SetUiRunner(UiRunner* runner);
// Passes a request to the installed runner.
INT_PTR RunUi(const UiCall& call);

// The driver's calls, each one request to the runner.
int RunMessageBox(HWND owner, const char* text, const char* caption, UINT flags);
// A modal dialog from the driver's own resources over the active window.
INT_PTR RunModalDialog(uint16_t templateId, DLGPROC proc, LPARAM param);
INT_PTR RunModalDialogOver(HWND owner, HINSTANCE module, uint16_t templateId, DLGPROC proc,
                           LPARAM param);
BOOL RunWinHelp(HWND owner, const char* file, UINT command, ULONG_PTR data);
// Returns the shell's result as an integer (greater than 32 on success).
INT_PTR RunShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int show);

}  // namespace brelix
