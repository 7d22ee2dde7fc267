#pragma once
// The per-device settings records, their INI persistence and the driver mode.
//
// One array of 120 records lives for the driver's whole life. Record 0 also carries the global
// settings head, the thread settings and the library-in-use flags; in the other records these
// fields exist but only NumInstalledBoards is kept current. Fields keep the order of the settings
// file's record. Run-time fields are never saved or loaded. Where the engine and the board hooks
// know one field under two names, both names are members of one anonymous union.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace brelix {

struct BoardDescription;

constexpr uint32_t kMaxDevices = 120;            // records in the settings and description arrays
constexpr uint32_t kSupportedDevices = 10;       // devices the engine and the collections serve
constexpr uint32_t kAutoDownloadCount = 10;
constexpr uint32_t kAdChannelSettings = 32;      // "AD Range[%d][%d]"
constexpr uint32_t kDaChannelSettings = 32;      // "DA Range[%d][%d]"
constexpr uint32_t kPortGroups = 8;              // 8255-style port groups
constexpr uint32_t kPortGroupFields = 5;         // Port A, B, C, C Low, C High
constexpr uint32_t kExpansionEntries = 10;
constexpr uint32_t kQuadChannels = 32;
constexpr uint32_t kLibrarySlots = 24;           // entry 0 unused, board libraries 1..23
constexpr uint32_t kThreadSettingWords = 21;
constexpr uint32_t kPlaceCount = 200;
constexpr uint32_t kPlaceDCount = 100;
constexpr uint32_t kPlaceSZCount = 20;
constexpr uint32_t kPlaceSZLength = 50;
constexpr uint32_t kDioDirectionBits = 32;
constexpr uint32_t kCioDirectionBits = 16;
constexpr uint32_t kMultiSpeedChannels = 512;
constexpr uint32_t kDIPortBlockCount = 8;
constexpr uint32_t kScanChannels = 32;
constexpr uint32_t kCounterInputValues = 32;

// Index of the second dimension of DeviceSettings::DIOConfig.
enum DioConfigField : uint32_t {
  kDioPortA = 0,
  kDioPortB = 1,
  kDioPortC = 2,      // stored only; the dialogs edit C Low and C High
  kDioPortCLow = 3,
  kDioPortCHigh = 4,
};

// Driver modes (InternalDriverMode). 0-2 touch hardware, 3-5 simulate.
enum DriverModeCode : uint32_t {
  kHardwareLastSetup = 0,
  kHardwareSearch = 1,
  kHardwareSuggest = 2,
  kSimulationLastSetup = 3,
  kSimulationSearch = 4,
  kSimulationSuggest = 5,
};

// One expansion board attached to a device: ten persisted words, then two run-time words.
struct ExpansionEntry {
  uint32_t iType;            // 0 none, 1..6 expansion kinds
  uint32_t iMuxInput_0_15;   // A/D channel of the board that the expansion feeds
  uint32_t iMuxInput_16_31;
  uint32_t iCJCInput;
  uint32_t iMuxGain_0_15;
  uint32_t iMuxGain_16_31;
  uint32_t iThermoType;
  uint32_t iVexc;
  uint32_t iTCScale;
  uint32_t iTCOptions;
  // Run time, set at measurement start, never persisted.
  union {
    uint32_t ModuleActive;           // nonzero while a multi-speed module uses this entry
    uint32_t ExpansionChannelCount;  // channels of the multi-speed expansion
  };
  union {
    uint32_t CollectionIndex;           // the analog-input collection entry of this expansion
    uint32_t ExpansionCollectionEntry;
  };
};
static_assert(sizeof(ExpansionEntry) == 48, "expansion entries are twelve words");
static_assert(offsetof(ExpansionEntry, iTCOptions) == 36, "ten persisted words come first");
static_assert(offsetof(ExpansionEntry, ModuleActive) == 40, "run-time words follow");

// Thread settings of one multi-speed direction (DI, AO, DO).
struct DirectionThreadSettings {
  uint32_t MMIThread;       // 0 multimedia timer, 1 own thread
  uint32_t ThreadPriority;  // 0..6 -> -15, -2, -1, 0, 1, 2, 15
  uint32_t ThreadSleep;     // ms slept per pass (at least 1)
  uint32_t ThreadProcessor; // 0 no affinity, 1 and 2 the timer dialog's choices
  uint32_t BufferOverruns;  // allowed overruns (inputs) or underruns (outputs)
};

// Thread settings of analog input, which also has the stop delay.
struct AnalogInputThreadSettings {
  uint32_t MMIThread;
  uint32_t DelayStopMeasurement;  // the engine waits twice this many seconds after the timer stops
  uint32_t ThreadPriority;
  uint32_t ThreadSleep;
  uint32_t ThreadProcessor;
  uint32_t BufferOverruns;
};

// The 21 thread-setting words of record 0, in the order of their INI keys.
union ThreadSettingsBlock {
  struct {
    AnalogInputThreadSettings AD;
    DirectionThreadSettings DI;
    DirectionThreadSettings AO;
    DirectionThreadSettings DO;
  };
  uint32_t Words[kThreadSettingWords];
};
static_assert(sizeof(ThreadSettingsBlock) == 4 * kThreadSettingWords, "21 thread-setting words");
static_assert(offsetof(ThreadSettingsBlock, DI) == 24 && offsetof(ThreadSettingsBlock, AO) == 44 &&
                  offsetof(ThreadSettingsBlock, DO) == 64,
              "thread settings follow the key order");

struct DeviceSettings {
  // ---- global head (record 0); NumInstalledBoards is copied into every loaded record ----
  uint32_t NumInstalledBoards;
  uint32_t DriverMode;          // 0 hardware (online), 1 simulation (offline)
  uint32_t DriverModeInit;      // 0 last set-up, 1 search, 2 suggest, 3 last set-up after suggestion
  uint32_t Master;              // stored only
  uint32_t ADChannelFromSlave;  // "AD channel from Slave"
  uint32_t Language;            // Ovrin.INI [SPRACHE] "TYP": 1 German, 2 English, 3 Chinese, 4 Thai
  uint32_t iAutoDownload[kAutoDownloadCount];

  // ---- per device ----
  uint32_t ID;            // board number within its family
  uint32_t Board;         // catalogue index of the model
  uint32_t Place1;
  uint32_t Place2;
  uint32_t PlaceMDA1;
  uint32_t PlaceMDA2;
  uint32_t ChannelMapRow; // run time: the device's row of the analog-input channel map
  uint32_t BaseAddress;   // I/O base of ISA boards, 0 on PCI
  uint32_t IRQPos;        // position among the non-zero IRQ choices
  uint32_t Clock;
  uint32_t Mode;          // index into the model's acquisition-mode list
  uint32_t ADConfig;      // "AD Config": input configuration index
  uint32_t ADRange;       // "AD Range": range-set index
  uint32_t ADUseTrg;
  uint32_t ADTrgType;
  double ADTrgLow;
  double ADTrgHigh;
  uint32_t ADScanOrder;
  uint32_t TCScale;
  uint32_t TCOptions;
  uint32_t ADRangePerChannel[kAdChannelSettings];  // "AD Range[%d][%d]"
  uint32_t DaChannelShown;                          // run time: D/A channel shown by the dialog
  uint32_t DARangePerChannel[kDaChannelSettings];  // "DA Range[%d][%d]"
  uint32_t DIOConfig[kPortGroups][kPortGroupFields];  // 0 input, 1 output; see DioConfigField
  uint32_t DIHighSpeed;                             // "DI High Speed"

  // ---- run-time block: engine and hook state, never saved or loaded ----
  void* TreeItem;  // hardware-tree item of the device
  union {
    uint32_t WorksheetAIChannels;  // analog-input channels used through the driver interface
    uint32_t AIChannelsUsed;
  };
  uint32_t AOChannelsUsed;
  uint32_t DIPortsUsed;
  uint32_t DOPortsUsed;
  uint32_t CounterInputsUsed;
  uint32_t CounterOutputsUsed;
  uint32_t MultiSpeedAIChannels;
  uint32_t PrePostAIChannels;
  uint32_t MultiSpeedDIChannels;
  uint32_t MultiSpeedAOChannels;
  uint32_t MultiSpeedDOChannels;
  union {
    uint32_t BlockLength;      // samples per channel of one block
    uint32_t DeviceBlockSize;
  };
  union {
    uint32_t BlockSamples;     // samples in one block, all channels (set by the Init hooks)
    int32_t RawSampleCount;
  };
  union {
    uint16_t* SampleBlock;     // raw A/D codes in scan order
    uint16_t* RawBlock;
  };
  void* SimulatedBlock;
  union {
    uint16_t* StagingBuffer;   // second sample block of the board routines
    void* StagingBlock;
  };
  void* WorkBuffer;            // scan-hook work buffer (BlockSamples x 4 bytes)
  uint32_t* RawDIBlock;
  int32_t RawDISampleCount;
  void* DIPortBlocks[kDIPortBlockCount];
  uint32_t AIPhaseStarted[3];
  uint32_t MultiSpeedRangeIndex[kMultiSpeedChannels];
  void* PrePostSampleBuffer;   // C heap, 16-bit entries
  void* PrePostWorkBuffer;     // C heap, 32-bit entries
  uint32_t CounterInputValues[kCounterInputValues];
  uint32_t CardState;
  uint32_t DriverInitialised;  // 1 while the device's hooks hold its board library open
  uint16_t ScanGainCodes[kScanChannels];       // per-device scan state of the burst hooks
  uint16_t ScanChannelEnabled[kScanChannels];
  uint16_t ScanBlockLength;
  uint16_t ScanDivider;
  void* BoardInfoText;         // movable global block of the board text while it exists
  uint32_t BoardInfoSize;

  // ---- per device, persisted ----
  uint16_t TriggerMode;
  uint16_t TriggerSource;
  uint16_t TriggerSlope;
  uint16_t TriggerClock;
  uint16_t TriggerClockSource;
  uint16_t TriggerLevel;
  uint16_t TriggerPostCount;
  uint16_t Trg_7741[9];        // Trg_7741_1 .. Trg_7741_9
  uint32_t iDARange0_3;
  uint32_t iDARange4_7;
  int32_t GPSetting1;          // written with "%ld"
  uint32_t bDIO_DirectionOut[kDioDirectionBits];
  uint32_t bCIO_DirectionOut[kCioDirectionBits];

  // ---- record 0: board libraries held open, indexed by LibraryIndex 1..23 ----
  uint32_t LibraryInUseFlags[kLibrarySlots];

  ExpansionEntry Expansion[kExpansionEntries];

  uint32_t iQuadChannel;
  uint32_t iQuadInputMode[kQuadChannels];
  uint32_t iQuadLatchSource[kQuadChannels];
  uint32_t iQuadResetValue[kQuadChannels];
  uint32_t iQuadFreeRun[kQuadChannels];
  uint32_t iQuadResetAfterLatch[kQuadChannels];
  char szDriverVer[8];
  char szDriverName[16];
  char szPfad[256];
  char szDatei[256];
  uint32_t iTimeout;
  double dTimeout;
  uint32_t iPort;
  uint32_t iModus;
  uint32_t iBaud;
  uint32_t iADType;
  uint32_t iADTrigType;
  uint32_t iADTrigChan;
  double dADTrigLevel;
  uint32_t iADTrigEdge;
  uint32_t iADTrigPreTrg;
  char szDLLVersion[256];
  char szDriverVersion[256];
  uint32_t iPreTrigger;   // pre-trigger samples handed to the multi-speed modules
  uint32_t iPostTrigger;

  // ---- record 0 ----
  ThreadSettingsBlock ThreadSettings;

  uint32_t Place[kPlaceCount];
  double PlaceD[kPlaceDCount];
  char PlaceSZ[kPlaceSZCount][kPlaceSZLength];
};

// The live settings, indexed by device number 0..119 (devices 0..NumInstalledBoards-1 are configured).
extern DeviceSettings DeviceSettingsArray[kMaxDevices];

// The descriptions of the configured devices (InstalledBoards[n] is a copy of the catalogue record
// of device n's Board) are declared beside the description record (catalogue/board_description.h).

// ---- driver mode ----
extern std::atomic<uint32_t> InternalDriverMode;  // DriverModeCode; 0 when the library is loaded
extern std::atomic<int32_t> HardwareBound;        // 1 bound, 0 not bound, -1 during a probe

// ---- block size ----
extern std::atomic<uint32_t> DriverBlockSize;     // "Blocksize"
extern std::atomic<uint32_t> BlockSizeQueryArmed; // one-shot: the next query with ask asks once
inline std::atomic<uint32_t>& BlockSizeDialogPending = BlockSizeQueryArmed;

// ---- INI access: each call builds the path next to the driver library; none reports failure ----
constexpr uint32_t kIniPathSize = 260;
constexpr uint32_t kIniTextMax = 79;  // characters a text read takes at most
extern const char kSettingsSection[];  // "General"
extern const char kSharedIniFileName[];  // "Ovrin.INI"

// Full path of `fileName` in the driver library's folder. Leaves the folder part alone when the
// whole does not fit.
void MakeIniPath(char* buffer, const char* fileName, uint32_t bufferSize);

void WriteDriverIniInt(const char* section, const char* key, int32_t value);
// The field's current value is the default: a missing key leaves it unchanged.
void ReadDriverIniInt(const char* section, const char* key, uint32_t* field);
void WriteDriverIniLong(const char* section, const char* key, int32_t value);
void ReadDriverIniLong(const char* section, const char* key, int32_t* field);
void WriteDriverIniWord(const char* section, const char* key, uint16_t value);
void ReadDriverIniWord(const char* section, const char* key, uint16_t* field);
void WriteDriverIniDouble(const char* section, const char* key, double value);
// Reads the value as text and converts it; a missing key leaves the field unchanged.
void ReadDriverIniDouble(const char* section, const char* key, double* field);
void WriteDriverIniString(const char* section, const char* key, const char* text);
// Reads at most min(79, bufferSize - 1) characters; the buffer's current text is the default.
void ReadDriverIniString(const char* section, const char* key, char* buffer,
                         uint32_t bufferSize = kIniTextMax + 1);
void WriteSharedIniInt(const char* section, const char* key, int32_t value);
void ReadSharedIniInt(const char* section, const char* key, uint32_t* field);
void WriteSharedIniString(const char* section, const char* key, const char* text);

// ---- whole settings ----
// Writes every key from the live array and DriverBlockSize.
void SaveDriverSettings();
// Fills the live array, InstalledBoards and DriverBlockSize; may show the update notice 10016.
void LoadDriverSettings();

// mode 1: the block size becomes `value`. Otherwise asks once (dialog 10000) when armed and `ask`
// is nonzero, disarms, and records the size in [Quadrel] "Blocksize". Returns the block size.
uint32_t QueryBlockSize(uint32_t mode, uint32_t value, uint32_t ask);

// ---- modes, probe, suggested set-up ----
// `boards` is InstalledBoards when record 0 has devices, else the catalogue; `device` is 0. Returns 1.
uint32_t DecideDriverMode(BoardDescription* boards, DeviceSettings* settings, uint32_t device);
// Calls the BindLibraries slot of boards[device]; 1 when it exists and returned 0.
uint32_t ProbeHardware(BoardDescription* boards, DeviceSettings* settings, uint32_t device);
// Device `device` becomes catalogue model 0 with the default settings. Returns 1.
uint32_t SuggestDeviceSettings(DeviceSettings* settings, uint32_t device);

// ---- record copies ----
// Copies only the per-device persisted fields of `from` into `to`; the global head, the thread
// settings, the library-in-use flags and every run-time field of `to` stay as they are.
void CopyDevicePersistedFields(DeviceSettings& to, const DeviceSettings& from);

}  // namespace brelix
