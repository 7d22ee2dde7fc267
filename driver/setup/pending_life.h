#pragma once
// Declarations of driver-core services that the settings code uses and another work unit builds.
// Their placeholders are in pending_life.cpp until the core lands.
#include <windows.h>

#include <cstdint>

namespace brelix {

// The running driver's name text (string 30007), loaded by the driver start.
extern char DriverNameText[400];

// Writes x as text: "%.<|p|>f", or "%.<|p|>e" when |x| > 100000 (or p < 0 and 0 < |x| < 0.1).
void FormatDouble(char* buffer, double x, int32_t precision);

// Runs a modal dialog of the driver's resources over the active window; tests replace the runner.
INT_PTR RunModalDialog(uint16_t templateId, DLGPROC proc, LPARAM param);
using ModalDialogRunner = INT_PTR (*)(uint16_t templateId, DLGPROC proc, LPARAM param);
// Installs `runner` (nullptr: the real dialog); returns the previous one.
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner);

// Loads string `stringId` of the driver's resources into the shared text buffer and returns it.
const char* LoadDriverString(uint32_t stringId);

}  // namespace brelix
