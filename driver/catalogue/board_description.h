#pragma once
// The driver's description of one board model. The same record type serves the board catalogue,
// the configured devices and the hardware-setup copies; it is zeroed with memset and copied whole,
// never field by field, so it stays trivially copyable. Fields are in their defined order with
// natural alignment (nothing outside the driver depends on the layout).
//
// Other names used for some fields by the hook and setup code (the names below are the ones to use):
//   BaseAddressChoices          = BaseAddressLowest/Highest/Step/Default
//   IdNumberRange               = IdNumberLowest/Highest
//   InputConfigOffered[c]       = FeatureFlags[kFeatureSingleEnded + c]   (InputConfigOffered())
//   ConfigChannels              = InputChannels
//   RateMin2/RateMax2           = SecondRateMin/SecondRateMax
//   MultiChannelRateLimited/Min/Max = RateLimitEnabled, LimitedRateMin/Max
//   StartKind                   = ModeSelectRule
//   ExpansionChannelsSubtracted = SubtractExpansionChannels
//   ConfirmWhenFound            = ConfirmFoundBoard
//   TriggerOption/TriggerDialogId/TriggerDialogProc = TriggerOffered, SecondDialogId/Proc
//   JumperInfo = HasJumperDialog; ExpansionButton = ExpansionTable[1].Present;
//   ExpansionButtonAllowed = ExpansionTable[0].ButtonEnable; PrePostButton = FeatureFlags[6];
//   NoDioWarning = CounterFlags[0]
//   DaChannelListMode/FirstDaChannel/DaSameRange = SharedOutputRange, FirstOutputChannel,
//                                                  CopyOutputRange
//   PortGroupPorts[g][p]        = DiPortFlags[3 + 3g + p]              (GroupPortFlag())
//   MultiSpeedDI/AO/DO          = DiPortFlags[2], FeatureFlags[9], DoPortFlags[2]
//   DiOfferedChannels/AoOfferedChannels/DoOfferedChannels
//                               = MultiSpeedInputPorts, MultiSpeedOutputChannels, MultiSpeedOutputPorts
//   AoDetailWords/DoDetailWords = OutputBrokerWords, DoBrokerWords
//   AcquisitionModeCode list    = ModeList
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "catalogue/routine_table.h"

namespace brelix {

// One row of an input range set or of the output range list.
struct RangeTableEntry {
  double Low;
  double High;
  double BoardCode;        // gain or range code handed to the board library, used truncated
  const char* UnitText;    // "V", "mA", "A"; null prints "Volt"
  uint32_t Offered;        // 1 = the configuration dialog lists the row (row 0 of each input set)
  double Gain;             // amplification relative to row 0 of the set (0 on output rows)
};

// One expansion board kind that can hang on a device's analog inputs (the record's ExpansionEntry;
// the settings record has an ExpansionEntry of its own).
struct BoardExpansionEntry {
  char Name[32];
  uint32_t Present;        // entry 1: shows the "Expansion..." button
  uint32_t Channels;
  uint32_t ButtonEnable;   // entry 0: 0 hides the button again
  char DocumentKind[40];
  uint32_t Kind;           // compared with the device's expansion types 1..5
  double FixedRate;
};

constexpr uint32_t kBoardCount = 120;                 // records per board array
constexpr uint32_t kInputRangeSets = 30;
constexpr uint32_t kRangeRows = 16;
constexpr uint32_t kBoardLibraryCount = 23;                // board libraries, LibraryIndex 1..23
constexpr uint32_t kLibraryNameWidth = 20;
constexpr uint32_t kBoardExpansionKinds = 16;
constexpr uint32_t kIrqChoiceCount = 10;
constexpr uint32_t kModeListLength = 20;
constexpr uint32_t kPortFlagCount = 27;               // entry 0 words, 1 unused, 2 broker, 3 + 3g + p
constexpr uint32_t kBoardPortGroups = 8;
constexpr uint32_t kCounterSettingRows = 16;

// Bus types used by the catalogue.
constexpr uint32_t kBusIsa = 1;
constexpr uint32_t kBusPci = 2;

// FeatureFlags entries.
constexpr uint32_t kFeatureSingleEnded = 3;
constexpr uint32_t kFeatureDifferential = 4;
constexpr uint32_t kFeatureNonReferenced = 5;
constexpr uint32_t kFeaturePrePostButton = 6;
constexpr uint32_t kFeatureDaGroup = 7;
constexpr uint32_t kFeatureMultiSpeedAo = 9;

// DiPortFlags / DoPortFlags entries.
constexpr uint32_t kPortFlagWords = 0;
constexpr uint32_t kPortFlagMultiSpeed = 2;
constexpr uint32_t GroupPortFlagIndex(uint32_t group, uint32_t port) { return 3 + 3 * group + port; }

// AcquisitionModes bits.
constexpr uint32_t kModeIrqStandard = 4;
constexpr uint32_t kModePolling = 512;
constexpr uint32_t kModePrePostTrigger = 2048;

struct BoardDescription {
  // Identity and bus
  char Vendor[30];
  char ModelText[34];
  uint32_t BusType;
  uint32_t FoundBySearch;
  uint32_t UserResources;

  // Resources offered to the user
  uint16_t BaseAddressLowest;
  uint16_t BaseAddressHighest;
  uint16_t BaseAddressStep;
  uint16_t BaseAddressDefault;
  uint16_t IrqChoices[kIrqChoiceCount];
  uint16_t DefaultIrqPos;
  uint32_t IdNumberLowest;
  uint32_t IdNumberHighest;

  // Sampling
  double RateMin;
  double RateMax;
  double SecondRateMin;
  double SecondRateMax;
  uint32_t RateLimitEnabled;
  double LimitedRateMin;
  double LimitedRateMax;
  uint32_t ClockSources;
  uint32_t AcquisitionModes;
  double PollingRateMin;
  double PollingRateMax;
  uint32_t FeatureFlags[10];

  // Digital ports and counters
  uint32_t DiPortFlags[kPortFlagCount];
  uint32_t DoPortFlags[kPortFlagCount];
  uint32_t CounterFlags[13];
  uint32_t HasAnalogInput;
  uint32_t SubtractExpansionChannels;
  uint32_t InputChannels[3];
  uint32_t AdcCodes;
  RangeTableEntry InputRanges[kInputRangeSets][kRangeRows];

  // Measurement-start constraint words
  uint32_t SequentialChannelsRequired;
  uint32_t SameRangeRequired;
  uint32_t TriggerOffered;
  uint32_t SampleLimit;
  uint32_t SampleLimitEnabled;
  uint32_t ModeSelectRule;
  uint16_t InputChannelCode;
  uint32_t RateGridEnabled;
  uint32_t RateGridValue;
  uint32_t AcquisitionKind;
  uint32_t ModeOsCheck;
  uint32_t BufferLimitCheck;
  uint32_t NoSampleBuffers;
  uint32_t TriggerExtraSamples;
  uint32_t BlockMultiple;
  uint32_t BlockMultipleRequired;

  // Analog output
  uint32_t OutputChannels;
  uint32_t MultiSpeedOutputChannels;
  RangeTableEntry OutputRanges[kRangeRows];
  uint32_t HasAnalogOutput;
  uint32_t DacCodes;
  uint32_t SharedOutputRange;
  uint32_t FirstOutputChannel;
  uint32_t CopyOutputRange;
  uint16_t OutputChannelCode;
  uint32_t OutputBrokerWords[3];

  // Digital port layout
  uint32_t DiPorts;
  uint32_t DoPorts;
  uint32_t MultiSpeedInputPorts;
  uint32_t MultiSpeedOutputPorts;
  uint32_t DoBrokerWords[3];
  uint32_t DiMultiSpeedBuffers;
  uint32_t GroupPortMissingBits[25];
  uint32_t PortBits;
  uint32_t SecondPortBits;
  uint32_t PortGroupMode;

  // Counter block
  uint32_t CounterInputs;
  uint16_t CounterInputCode;
  uint32_t CounterSettingTable[kCounterSettingRows][4];
  uint32_t CounterOutputs;
  double CounterOutputParameter;
  uint16_t CounterOutputCode;
  uint32_t CounterOutputParameter2;
  uint32_t CounterOutputParameter3;
  uint32_t SharedCounterFlag;
  uint32_t CounterChannels;

  // Expansion, libraries, files
  BoardExpansionEntry ExpansionTable[kBoardExpansionKinds];
  uint32_t ExpansionEnabled;
  char LibraryNames[kBoardLibraryCount + 1][kLibraryNameWidth];
  uint32_t LibraryIndex;
  HMODULE LibraryHandles[kBoardLibraryCount + 1];
  uint32_t ShowLibraryVersion;
  uint32_t ConfirmFoundBoard;
  char LibraryVersionText[44];
  double LibraryVersion;
  char ManualFile[40];
  char SensorFile[40];
  char CheckFile[40];
  char SettingsFileName[40];
  char DownloadPage[200];
  char DownloadArchives[6][200];

  // Host and dialog words
  uint32_t HostCapabilityBits;
  uint32_t HostCapabilityBits2;
  uint32_t ModeList[kModeListLength];
  uint32_t MasterCapable;
  uint32_t MasterButtonEnabled;
  uint32_t HasJumperDialog;
  uint32_t KeepCardOpen;
  uint32_t DialogId;                 // template id; the dialogs read it as 16 bits
  uint16_t SecondDialogId;
  DLGPROC SecondDialogProc;
  DLGPROC DialogProc;

  RoutineTable Routines;

  // Aliases of the hook and setup code.
  uint32_t& InputConfigOffered(uint32_t config) { return FeatureFlags[kFeatureSingleEnded + config]; }
  uint32_t& GroupPortFlag(uint32_t group, uint32_t port) {
    return DiPortFlags[GroupPortFlagIndex(group, port)];
  }
  uint16_t DialogTemplateId() const { return static_cast<uint16_t>(DialogId); }
};

static_assert(std::is_trivially_copyable_v<BoardDescription>);
static_assert(std::is_standard_layout_v<BoardDescription>);

// The board catalogue: one record per catalogue index (the index is stored in Brelix.INI as
// "Board[%d]", so every model keeps its index). Records of no model stay zero apart from the
// library handles.
extern BoardDescription BoardCatalogue[kBoardCount];
// The configured devices: record n is a whole copy of the catalogue record of device n's model.
extern BoardDescription InstalledBoards[kBoardCount];

// The add-board dialog's order of catalogue indices, ended by kDisplayOrderEnd.
constexpr uint32_t kDisplayOrderLength = 59;
constexpr uint32_t kDisplayOrderEnd = 119;
extern uint32_t BoardDisplayOrder[kDisplayOrderLength];

// The running Windows's version code as stored by the catalogue build (see windows_version.h).
extern uint32_t WindowsVersionCode;

// Catalogue indices of the registered models (the settings file stores them).
enum CatalogueIndex : uint32_t {
  kNV_101L = 0, kNV_101H = 1, kNV_102L = 2, kNV_102H = 3, kNV_103 = 4, kNV_103F = 5,
  kNV_105L = 6, kNV_105H = 7, kNV_104L = 8, kNV_104H = 9, kNV_351 = 10, kNV_352 = 11,
  kNV_353 = 12, kNV_306 = 13, kNV_305 = 14, kNV_304 = 15, kNV_303 = 16, kNV_302 = 17,
  kNV_301 = 18, kNV_204 = 19, kNV_203 = 20, kNV_201 = 21, kNV_202 = 22, kNV_205 = 23,
  kNV_409 = 24, kNV_402 = 25, kNV_403 = 26, kNV_401 = 27, kNV_404 = 28,
  kNV_407 = 31, kNV_408 = 32, kNV_506 = 33, kNV_705 = 34, kNV_704 = 35, kNV_703 = 36,
  kNV_702 = 37, kNV_701 = 38, kNV_711 = 39, kNV_712 = 40, kNV_603 = 41, kNV_604 = 42,
  kNV_605 = 43, kNV_606 = 44, kNV_611 = 45, kNV_612 = 46, kNV_602 = 47, kTubrin = 48,
  kTubrix = 49, kNV_501 = 50, kNV_502H = 51, kNV_502L = 52, kNV_503H = 53, kNV_503L = 54,
  kNV_504H = 55, kNV_504L = 56, kNV_505 = 57, kNV_601H = 58, kNV_601L = 59,
};

}  // namespace brelix
