#pragma once
// The analog-input entry points of the PCI scan and burst families, as the routines call them,
// and each family's set of them in the bound entry-point table.
#include <cstdint>

#include "binding/entry_points.h"

namespace brelix {

using EntrySetChannelConfig = uint16_t __stdcall(uint16_t channel, uint16_t code);
using EntryAdPolling = uint16_t __stdcall(float* volts);
using EntryStartScan = uint16_t __stdcall(uint16_t divider, uint16_t* enable, uint16_t* gain,
                                          uint16_t block);
using EntryReadStatus = uint16_t __stdcall(uint16_t* raw_block, void* channel_block,
                                           uint32_t* write_index, uint32_t* read_index,
                                           uint16_t* scan_status);
using EntryStopScan = void __stdcall();
using EntryAdsPacerHex = uint16_t __stdcall(uint16_t* buffer, uint16_t block, uint16_t divider);

using EntryMember = FARPROC BoardLibraryEntryPointTable::*;

// Scan status the continuous-scan libraries report for a FIFO overflow.
constexpr uint16_t kScanStatusFifoOverflow = 8;
// Board numbers the continuous-scan entry points serve (Card0, Card1).
constexpr uint32_t kScanCards = 2;

// Entry points of the single-value reads.
struct PollingEntries {
  EntryMember active_board, set_channel_config, ad_polling;
};

// A family that runs the library's continuous scan.
struct ScanFamily {
  const char* prefix;  // entry-point prefix, as the error report names it
  const char* init_routine;
  PollingEntries polling;
  EntryMember start_scan[kScanCards], read_status[kScanCards], stop[kScanCards];
  const char* start_scan_name[kScanCards];
  bool report_start_failure;  // 21 with the error report; otherwise 11
  bool swap_code_halves;      // the library's codes are offset by half the code range
};

#define BRELIX_SCAN_ENTRIES(F)                                                                 \
  {&BoardLibraryEntryPointTable::F##_Card0_StartScan, &BoardLibraryEntryPointTable::F##_Card1_StartScan}, \
  {&BoardLibraryEntryPointTable::F##_Card0_ReadStatus, &BoardLibraryEntryPointTable::F##_Card1_ReadStatus}, \
  {&BoardLibraryEntryPointTable::F##_Card0_Stop, &BoardLibraryEntryPointTable::F##_Card1_Stop}, \
  {"Card0_StartScan", "Card1_StartScan"}
#define BRELIX_POLLING_ENTRIES(F)                                                  \
  PollingEntries {                                                                 \
    &BoardLibraryEntryPointTable::F##_ActiveBoard,                                 \
        &BoardLibraryEntryPointTable::F##_SetChannelConfig,                        \
        &BoardLibraryEntryPointTable::F##_AdPolling                                \
  }

inline const ScanFamily kKodraScan{"Kodra", "Init_AnalogInput_Phase_I_Norvak_Kodra",
                                   BRELIX_POLLING_ENTRIES(Kodra), BRELIX_SCAN_ENTRIES(Kodra),
                                   true, false};
inline const ScanFamily kLumetScan{"Lumet", "Init_AnalogInput_Phase_I_Norvak_Lumet",
                                   BRELIX_POLLING_ENTRIES(Lumet), BRELIX_SCAN_ENTRIES(Lumet),
                                   false, false};
inline const ScanFamily kMorskScan{"Morsk", "Init_AnalogInput_Phase_I_Norvak_Morsk",
                                   BRELIX_POLLING_ENTRIES(Morsk), BRELIX_SCAN_ENTRIES(Morsk),
                                   false, true};
inline const PollingEntries kGostaPolling = BRELIX_POLLING_ENTRIES(Gosta);

#undef BRELIX_SCAN_ENTRIES
#undef BRELIX_POLLING_ENTRIES

inline FARPROC Bound(EntryMember member) { return BoardLibraryEntryPoints.*member; }

}  // namespace brelix
