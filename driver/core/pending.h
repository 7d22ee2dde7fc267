#pragma once
// Routines the driver's start-up, tear-down and dialog calls need from the other parts. The headers
// of the parts that exist are included; what is declared here is still pending (the hardware
// search and the set-up dialogs), and pending_placeholders.cpp holds the smallest honest stand-in
// of it. Whoever builds one deletes its placeholder there.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "broker/broker_binding.h"
#include "catalogue/board_catalogue.h"
#include "core/center_dialog.h"
#include "engine/channel_use.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "hostinfo/host_device_info.h"
#include "hostinfo/info_fill.h"
#include "measurement/input_ring.h"
#include "setup/device_settings.h"

namespace brelix {

// ---- settings ----
// The start-up hardware search (acts only in the search mode with bound hardware).
void SearchHardware();

// ---- set-up dialogs (templates 10010, 10008, 10002) ----
INT_PTR CALLBACK SetupAssistantDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HardwareSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CounterChannelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace brelix
