#include "core/ui_seam.h"

#include <shellapi.h>

#include <atomic>

#include "core/dll_main.h"

namespace brelix {

namespace {

const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

class WindowsUiRunner final : public UiRunner {
 public:
  INT_PTR Run(const UiCall& call) override {
    switch (call.kind) {
      case UiCallKind::MessageBox:
        return MessageBoxA(call.owner, call.text.c_str(), call.caption.c_str(), call.flags);
      case UiCallKind::Dialog:
        return DialogBoxParamA(call.module, call.TemplateResource(), call.owner, call.proc,
                               call.param);
      case UiCallKind::WinHelp:
        return WinHelpA(call.owner, call.file.c_str(), call.command, call.data);
      case UiCallKind::Shell:
        return reinterpret_cast<INT_PTR>(ShellExecuteA(call.owner, TextOrNull(call.verb),
                                                       call.file.c_str(),
                                                       TextOrNull(call.parameters),
                                                       TextOrNull(call.directory), call.show));
    }
    return 0;
  }
};

WindowsUiRunner g_windows_runner;
std::atomic<UiRunner*> g_runner{&g_windows_runner};

std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

UiRunner& ProductUiRunner() { return g_windows_runner; }

UiRunner* SetUiRunner(UiRunner* runner) {
  return g_runner.exchange(runner != nullptr ? runner : &g_windows_runner);
}

INT_PTR RunUi(const UiCall& call) { return g_runner.load()->Run(call); }

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  UiCall call;
  call.kind = UiCallKind::MessageBox;
  call.owner = owner;
  call.text = TextOf(text);
  call.caption = TextOf(caption);
  call.flags = flags;
  return static_cast<int>(RunUi(call));
}

INT_PTR RunModalDialog(uint16_t templateId, DLGPROC proc, LPARAM param) {
  return RunModalDialogOver(GetActiveWindow(), DriverModule(), templateId, proc, param);
}

INT_PTR RunModalDialogOver(HWND owner, HINSTANCE module, uint16_t templateId, DLGPROC proc,
                           LPARAM param) {
  UiCall call;
  call.kind = UiCallKind::Dialog;
  call.owner = owner;
  call.module = module;
  call.templateId = templateId;
  call.proc = proc;
  call.param = param;
  return RunUi(call);
}

BOOL RunWinHelp(HWND owner, const char* file, UINT command, ULONG_PTR data) {
  UiCall call;
  call.kind = UiCallKind::WinHelp;
  call.owner = owner;
  call.file = TextOf(file);
  call.command = command;
  call.data = data;
  return static_cast<BOOL>(RunUi(call));
}

INT_PTR RunShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int show) {
  UiCall call;
  call.kind = UiCallKind::Shell;
  call.owner = owner;
  call.verb = TextOf(verb);
  call.file = TextOf(file);
  call.parameters = TextOf(parameters);
  call.directory = TextOf(directory);
  call.show = show;
  return RunUi(call);
}

}  // namespace brelix
