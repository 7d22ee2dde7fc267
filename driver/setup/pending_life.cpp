// Placeholders for driver-core services until the core provides them; see pending_life.h.
#include "setup/pending_life.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/dll_main.h"

namespace brelix {

char DriverNameText[400] = "";

void FormatDouble(char* buffer, double x, int32_t precision) {
  int p = precision > 16 ? 16 : precision;
  int digits = p < 0 ? -p : p;
  bool exponent = std::fabs(x) > 100000.0 || (p < 0 && x != 0.0 && std::fabs(x) < 0.1);
  std::sprintf(buffer, exponent ? "%.*e" : "%.*f", digits, x);
  if (!exponent) return;
  // Three-digit exponent, as the system's C runtime writes it.
  char* e = std::strchr(buffer, 'e');
  if (e != nullptr && std::strlen(e + 2) == 2) {
    std::memmove(e + 3, e + 2, 3);
    e[2] = '0';
  }
}

namespace {
ModalDialogRunner g_runner = nullptr;
char g_stringBuffer[400];
}  // namespace

ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner) {
  ModalDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

INT_PTR RunModalDialog(uint16_t templateId, DLGPROC proc, LPARAM param) {
  if (g_runner != nullptr) return g_runner(templateId, proc, param);
  return DialogBoxParamA(DriverModule(), MAKEINTRESOURCEA(templateId), GetActiveWindow(), proc, param);
}

const char* LoadDriverString(uint32_t stringId) {
  g_stringBuffer[0] = '\0';
  LoadStringA(DriverModule(), stringId, g_stringBuffer, sizeof g_stringBuffer);
  return g_stringBuffer;
}

}  // namespace brelix
