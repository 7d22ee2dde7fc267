#pragma once
// Routines the driver's start-up, tear-down and dialog calls need from the catalogue, the settings,
// the host information and the broker. Until each lands, pending_placeholders.cpp holds the
// smallest honest stand-in; whoever builds one deletes its placeholder there.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "catalogue/board_catalogue.h"
#include "setup/device_settings.h"

namespace brelix {

// ---- settings ----
// The start-up hardware search (acts only in the search mode with bound hardware).
void SearchHardware();

// ---- broker ----
// Loads "Pivlib.dll" and binds its entry points; reports a missing file or name itself. Returns 1.
uint32_t BindMultiSpeedLibrary();
extern HMODULE PivlibHandle;                 // null while the broker library is not loaded
extern std::atomic<uint32_t> PivlibAvailable;  // 1 when every broker entry point was bound

// ---- engine ----
extern std::atomic<uint32_t> MeasurementRunning;  // 1 while a measurement runs
extern std::atomic<uint32_t> EngineStatusWord;
// Start-up reset of the engine and input-ring state: not running, an empty ring (size 0, start
// address 0; a ring left from an earlier start is freed), host block 1000 words, status word 0.
void ResetEngineState();

// ---- host information ----
// The 120-entry table DRV_GetHardwareDescription hands to the host; refilled in place.
void* HardwareDescriptionTableAddress();
// Rebuilds the host record's driver-written fields, the description table and the channel maps.
void FillInfoStruct();
// Writes the identity texts into the host record. Returns 1.
uint32_t FillIdentityStrings();

// ---- set-up dialogs (templates 10010, 10008, 10002) ----
INT_PTR CALLBACK SetupAssistantDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HardwareSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CounterChannelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Centres `window` over `parent`'s client area (over the desktop without a parent), on the
// screen. Built in center_dialog.cpp.
void CenterDialog(HWND window, HWND parent);

}  // namespace brelix
