#pragma once
// Values and blocks shared by the PCI model descriptions.
#include <cstdint>

#include "catalogue/board_description.h"

namespace brelix {

// Configuration dialog templates.
constexpr uint32_t kDialogAnalogInOut = 10501;       // A/D and D/A settings
constexpr uint32_t kDialogAnalogExpansion = 10502;   // A/D settings and "Expansion..."
constexpr uint32_t kDialogIdOnly = 10503;            // board ID number only
constexpr uint32_t kDialogAnalogOutput = 10504;      // board ID and a range per D/A channel
constexpr uint32_t kDialogPortDirections = 10506;    // direction of each group port

// Board ID numbers the PCI configuration dialogs offer.
constexpr uint32_t kPciIdLowest = 0;
constexpr uint32_t kPciIdHighest = 3;

// Library versions the descriptions require (major * 256 + minor).
constexpr const char kVersionText30[] = "3.0";
constexpr double kVersion30 = 768.0;
constexpr const char kVersionText201[] = "2.01";
constexpr double kVersion201 = 513.0;

// Documents named by the descriptions.
constexpr const char kManualNv101[] = "NV101HW.PDF";
constexpr const char kManualKodraHw[] = "KodraHw.PDF";
constexpr const char kCheckDocument[] = "ResCheck.PDF";

// Converter resolutions.
constexpr uint32_t kCodes12Bit = 4096;
constexpr uint32_t kCodes14Bit = 16384;
constexpr uint32_t kCodes16Bit = 65536;

// Plain port counts and widths.
constexpr uint32_t kNoPort = 0;
constexpr uint32_t kOnePort = 1;
constexpr uint32_t kPortBits8 = 8;
constexpr uint32_t kPortBits16 = 16;

// The start of every PCI description: the catalogue-wide defaults, found by the hardware search
// (no base address or interrupt), ID numbers 0 to 3, the check document and the given library.
void ApplyPciModel(BoardDescription* record, const char* model_text, uint32_t library_index,
                   const char* version_text, double version);

}  // namespace brelix
