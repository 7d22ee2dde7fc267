#pragma once
// Routines the driver's start-up, tear-down and dialog calls need from the catalogue, the settings,
// the host information, the broker and the engine. The headers of the parts that exist are
// included; what is declared here is still pending, and pending_placeholders.cpp holds the
// smallest honest stand-in of it. Whoever builds one deletes its placeholder there.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "broker/broker_binding.h"
#include "broker/pending_engine.h"
#include "catalogue/board_catalogue.h"
#include "hostinfo/info_fill.h"
#include "setup/device_settings.h"

namespace brelix {

// ---- settings ----
// The start-up hardware search (acts only in the search mode with bound hardware).
void SearchHardware();

// ---- engine ----
// Start-up reset of the engine and input-ring state: not running, an empty ring (size 0, start
// address 0; a ring left from an earlier start is freed), host block 1000 words, status word 0.
void ResetEngineState();

// ---- host information ----
// The 120-entry table DRV_GetHardwareDescription hands to the host; refilled in place
// (hostinfo/host_device_info.cpp).
void* HardwareDescriptionTableAddress();

// ---- set-up dialogs (templates 10010, 10008, 10002) ----
INT_PTR CALLBACK SetupAssistantDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HardwareSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CounterChannelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Centres `window` over `parent`'s client area (over the desktop without a parent), on the
// screen. Built in center_dialog.cpp.
void CenterDialog(HWND window, HWND parent);

}  // namespace brelix
