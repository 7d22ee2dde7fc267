#pragma once
// Routines the driver's start-up, tear-down and dialog calls need from the catalogue, the settings,
// the host information and the broker. Until each lands, pending_placeholders.cpp holds the
// smallest honest stand-in; whoever builds one deletes its placeholder there.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace brelix {

struct BoardDescription;
struct DeviceSettings;

// ---- catalogue ----
// Builds the 120 catalogue records and loads the board libraries.
void BuildBoardCatalogue();
// Unloads the board libraries loaded by BuildBoardCatalogue.
void FreeBoardLibraries();

// ---- settings ----
// Writes `text` as `key` of `section` into Ovrin.INI in the driver's folder.
void WriteSharedIniString(const char* section, const char* key, const char* text);
// Reads Brelix.INI into the settings records and copies the configured models into InstalledBoards.
void LoadDriverSettings();
// Sets InternalDriverMode (and HardwareBound in the hardware modes). Returns 1.
uint32_t DecideDriverMode(BoardDescription* boards, DeviceSettings* settings, uint32_t device);
// The start-up hardware search (acts only in the search mode with bound hardware).
void SearchHardware();

// ---- broker ----
// Loads "Pivlib.dll" and binds its entry points; reports a missing file or name itself. Returns 1.
uint32_t BindMultiSpeedLibrary();
extern HMODULE PivlibHandle;                 // null while the broker library is not loaded
extern std::atomic<uint32_t> PivlibAvailable;  // 1 when every broker entry point was bound

// ---- host information ----
// Rebuilds the host record's driver-written fields, the description table and the channel maps.
void FillInfoStruct();
// Writes the identity texts into the host record. Returns 1.
uint32_t FillIdentityStrings();

// ---- set-up dialogs (templates 10010, 10008, 10002) ----
INT_PTR CALLBACK SetupAssistantDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HardwareSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CounterChannelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Centres `window` over `parent`'s client area (over the desktop without a parent).
void CenterDialog(HWND window, HWND parent);

}  // namespace brelix
