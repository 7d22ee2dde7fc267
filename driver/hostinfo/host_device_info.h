// The host's device-information record, the hardware description table the
// host fetches, and the driver's channel-to-device maps.
//
// HostDeviceInfo and HardwareDescriptionEntry are binary interfaces shared
// with the host: 1-byte packing, little-endian, every offset fixed. The stand-in
// host includes this header too, so both sides agree on one layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brelix {

// Room the host has per direction; the maps have as many rows.
constexpr uint32_t kHostAiChannels = 512;
constexpr uint32_t kHostAoChannels = 32;
constexpr uint32_t kHostDiPorts = 32;
constexpr uint32_t kHostDoPorts = 32;
constexpr uint32_t kHostCounterInputs = 32;
constexpr uint32_t kHostCounterOutputs = 32;
constexpr uint32_t kAiMaskWords = 32;        // 16 host channels per word
constexpr uint32_t kAiChannelsPerMaskWord = 16;
constexpr uint32_t kGainCodesPerDevice = 16;
constexpr uint32_t kHardwareDescriptionEntries = 120;
constexpr uint32_t kHostCounterModeRecords = 32;

// CapabilityFlags bits the fill itself sets.
constexpr uint32_t kCapabilityAlways = 0x2000;
constexpr uint32_t kCapabilitySlaveInputs = 0x4000;

constexpr uint16_t kInterfaceNumber = 1010;

// AIChannelInfo.Flags bit 0: no real input behind this host channel.
constexpr uint16_t kAiFillerChannel = 0x0001;

// SlaveSource values of an AiGroup.
constexpr uint16_t kSlaveSourceOffered = 1;
constexpr uint16_t kSlaveSourceNotOffered = 0xFFFE;

// AiGroup.MasterFlags bits (device 0 only).
constexpr uint16_t kMasterRateLimits = 0x0001;
constexpr uint16_t kMasterFixedRate = 0x0002;

#pragma pack(push, 1)

struct AIChannelInfo {
    double RangeHigh;        // upper end in volts of range 0 of the selected set
    double RangeLow;
    uint32_t CodeCount;      // A/D codes of the device
    uint16_t Flags;          // kAiFillerChannel
    uint16_t ChannelCode;
    uint8_t Unused[16];
};
static_assert(sizeof(AIChannelInfo) == 40, "AIChannelInfo size");
static_assert(offsetof(AIChannelInfo, RangeHigh) == 0, "AIChannelInfo.RangeHigh");
static_assert(offsetof(AIChannelInfo, RangeLow) == 8, "AIChannelInfo.RangeLow");
static_assert(offsetof(AIChannelInfo, CodeCount) == 16, "AIChannelInfo.CodeCount");
static_assert(offsetof(AIChannelInfo, Flags) == 20, "AIChannelInfo.Flags");
static_assert(offsetof(AIChannelInfo, ChannelCode) == 22, "AIChannelInfo.ChannelCode");

struct AOChannelInfo {
    double RangeHigh;        // the D/A range chosen for the channel
    double RangeLow;
    uint32_t CodeCount;      // D/A codes of the device
    uint8_t Unused20[2];
    uint16_t ChannelCode;
    uint8_t Unused24[16];
};
static_assert(sizeof(AOChannelInfo) == 40, "AOChannelInfo size");
static_assert(offsetof(AOChannelInfo, RangeHigh) == 0, "AOChannelInfo.RangeHigh");
static_assert(offsetof(AOChannelInfo, RangeLow) == 8, "AOChannelInfo.RangeLow");
static_assert(offsetof(AOChannelInfo, CodeCount) == 16, "AOChannelInfo.CodeCount");
static_assert(offsetof(AOChannelInfo, ChannelCode) == 22, "AOChannelInfo.ChannelCode");

struct DIPortInfo {
    uint8_t Unused0[2];
    uint16_t BitMask;
    uint8_t Unused4[2];
    uint16_t BitCount;
    uint8_t Unused8[4];
};
static_assert(sizeof(DIPortInfo) == 12, "DIPortInfo size");
static_assert(offsetof(DIPortInfo, BitMask) == 2, "DIPortInfo.BitMask");
static_assert(offsetof(DIPortInfo, BitCount) == 6, "DIPortInfo.BitCount");

struct DOPortInfo {
    uint8_t Unused0[2];
    uint16_t BitMask;
    uint8_t Unused4[6];
};
static_assert(sizeof(DOPortInfo) == 10, "DOPortInfo size");
static_assert(offsetof(DOPortInfo, BitMask) == 2, "DOPortInfo.BitMask");

// Flags bit 0 of a counter descriptor: this side of a shared counter is not
// available (the counter is switched to the other direction).
constexpr uint16_t kCounterOtherDirection = 0x0001;

struct CounterInputInfo {
    uint16_t Flags;
    uint8_t Unused2[2];
    uint16_t CounterCode;
    uint8_t Unused6[2];
};
static_assert(sizeof(CounterInputInfo) == 8, "CounterInputInfo size");
static_assert(offsetof(CounterInputInfo, Flags) == 0, "CounterInputInfo.Flags");
static_assert(offsetof(CounterInputInfo, CounterCode) == 4, "CounterInputInfo.CounterCode");

struct CounterOutputInfo {
    double Parameter;
    uint16_t Flags;
    uint16_t CounterCode;
    uint32_t Parameter2;
    uint32_t Parameter3;
    uint8_t Unused20[16];
};
static_assert(sizeof(CounterOutputInfo) == 36, "CounterOutputInfo size");
static_assert(offsetof(CounterOutputInfo, Parameter) == 0, "CounterOutputInfo.Parameter");
static_assert(offsetof(CounterOutputInfo, Flags) == 8, "CounterOutputInfo.Flags");
static_assert(offsetof(CounterOutputInfo, CounterCode) == 10, "CounterOutputInfo.CounterCode");
static_assert(offsetof(CounterOutputInfo, Parameter2) == 12, "CounterOutputInfo.Parameter2");
static_assert(offsetof(CounterOutputInfo, Parameter3) == 16, "CounterOutputInfo.Parameter3");

// Written by the host, one per host analog input channel.
struct ChannelGainRecord {
    uint16_t RangeIndex;     // 0..15 within the device's selected range set
    uint8_t HostOwned[12];
};
static_assert(sizeof(ChannelGainRecord) == 14, "ChannelGainRecord size");
static_assert(offsetof(ChannelGainRecord, RangeIndex) == 0, "ChannelGainRecord.RangeIndex");

// Written by the host, one per host counter output.
struct CounterModeRecord {
    uint16_t CounterMode;    // 1, 2 or 4
    uint8_t HostOwned[24];
};
static_assert(sizeof(CounterModeRecord) == 26, "CounterModeRecord size");
static_assert(offsetof(CounterModeRecord, CounterMode) == 0, "CounterModeRecord.CounterMode");

// Bytes the layout does not name belong to the host; the driver neither reads
// nor writes them. They are the HostOwned* members below.
struct HostDeviceInfo {
    uint8_t HostOwned0[4];
    uint32_t PendingError;
    char FamilyName[60];
    char BoardName[20];
    uint32_t CapabilityFlags;
    uint8_t HostOwned92[4];
    char DriverVersion[40];
    char ToolkitVersion[40];
    char DriverIniName[20];
    char HelpFileName[20];
    uint16_t InterfaceNumber;
    double RateLimitMin;
    double RateLimitMax;
    double SecondRateLimitMin;
    double SecondRateLimitMax;
    uint8_t HostOwned250[64];
    uint16_t AiChannelCount;         // always a multiple of 16
    uint16_t DiPortCount;
    uint16_t CounterInputCount;
    uint16_t AoChannelCount;
    uint16_t DoPortCount;
    uint16_t CounterOutputCount;
    uint16_t ChannelGroupSize;
    uint8_t HostOwned328[64];
    AIChannelInfo AiChannels[kHostAiChannels];
    DIPortInfo DiPortInfos[kHostDiPorts];
    CounterInputInfo CounterInputInfos[kHostCounterInputs];
    AOChannelInfo AoChannels[kHostAoChannels];
    DOPortInfo DoPortInfos[kHostDoPorts];
    CounterOutputInfo CounterOutputInfos[kHostCounterOutputs];
    uint8_t HostOwned24264[12];
    uint16_t InstalledDeviceCount;
    uint32_t OptionFlags;            // never cleared by the driver
    uint32_t HostSampleLimit;        // host block sizes are multiples of it
    double SamplingRate;             // host-written from here on
    uint32_t HostValues[4];          // raised to 1 when 0 before a start
    uint8_t HostOwned24310[4];
    uint16_t AiUsedMasks[kAiMaskWords];
    uint32_t DiUsedMask;
    uint32_t CounterInputUsedMask;
    uint32_t AoUsedMask;
    uint32_t DoUsedMask;
    uint32_t CounterOutputUsedMask;
    uint8_t HostOwned24398[128];
    // A channel counts as used when its bit is set in either mask.
    uint32_t SecondDiUsedMask;
    uint32_t SecondCounterInputUsedMask;
    uint32_t SecondAoUsedMask;
    uint32_t SecondDoUsedMask;
    uint32_t SecondCounterOutputUsedMask;
    uint8_t HostOwned24546[4];
    uint32_t InputRingWords;
    uint32_t HostBlockSize;          // 16-bit words per host input block
    uint32_t AoBlockSize;
    uint32_t DoBlockSize;
    uint8_t HostOwned24566[12];
    ChannelGainRecord ChannelGains[kHostAiChannels];
    uint8_t HostOwned31746[1284];
    CounterModeRecord CounterModes[kHostCounterModeRecords];
    uint8_t HostOwned33862[144];
    uint32_t IdentityFlag;
    uint32_t BlockSizeParameters[2]; // handed to the block-size query
};

static_assert(offsetof(HostDeviceInfo, PendingError) == 4, "PendingError");
static_assert(offsetof(HostDeviceInfo, FamilyName) == 8, "FamilyName");
static_assert(offsetof(HostDeviceInfo, BoardName) == 68, "BoardName");
static_assert(offsetof(HostDeviceInfo, CapabilityFlags) == 88, "CapabilityFlags");
static_assert(offsetof(HostDeviceInfo, DriverVersion) == 96, "DriverVersion");
static_assert(offsetof(HostDeviceInfo, ToolkitVersion) == 136, "ToolkitVersion");
static_assert(offsetof(HostDeviceInfo, DriverIniName) == 176, "DriverIniName");
static_assert(offsetof(HostDeviceInfo, HelpFileName) == 196, "HelpFileName");
static_assert(offsetof(HostDeviceInfo, InterfaceNumber) == 216, "InterfaceNumber");
static_assert(offsetof(HostDeviceInfo, RateLimitMin) == 218, "RateLimitMin");
static_assert(offsetof(HostDeviceInfo, RateLimitMax) == 226, "RateLimitMax");
static_assert(offsetof(HostDeviceInfo, SecondRateLimitMin) == 234, "SecondRateLimitMin");
static_assert(offsetof(HostDeviceInfo, SecondRateLimitMax) == 242, "SecondRateLimitMax");
static_assert(offsetof(HostDeviceInfo, AiChannelCount) == 314, "AiChannelCount");
static_assert(offsetof(HostDeviceInfo, DiPortCount) == 316, "DiPortCount");
static_assert(offsetof(HostDeviceInfo, CounterInputCount) == 318, "CounterInputCount");
static_assert(offsetof(HostDeviceInfo, AoChannelCount) == 320, "AoChannelCount");
static_assert(offsetof(HostDeviceInfo, DoPortCount) == 322, "DoPortCount");
static_assert(offsetof(HostDeviceInfo, CounterOutputCount) == 324, "CounterOutputCount");
static_assert(offsetof(HostDeviceInfo, ChannelGroupSize) == 326, "ChannelGroupSize");
static_assert(offsetof(HostDeviceInfo, AiChannels) == 392, "AiChannels");
static_assert(offsetof(HostDeviceInfo, DiPortInfos) == 20872, "DiPortInfos");
static_assert(offsetof(HostDeviceInfo, CounterInputInfos) == 21256, "CounterInputInfos");
static_assert(offsetof(HostDeviceInfo, AoChannels) == 21512, "AoChannels");
static_assert(offsetof(HostDeviceInfo, DoPortInfos) == 22792, "DoPortInfos");
static_assert(offsetof(HostDeviceInfo, CounterOutputInfos) == 23112, "CounterOutputInfos");
static_assert(offsetof(HostDeviceInfo, InstalledDeviceCount) == 24276, "InstalledDeviceCount");
static_assert(offsetof(HostDeviceInfo, OptionFlags) == 24278, "OptionFlags");
static_assert(offsetof(HostDeviceInfo, HostSampleLimit) == 24282, "HostSampleLimit");
static_assert(offsetof(HostDeviceInfo, SamplingRate) == 24286, "SamplingRate");
static_assert(offsetof(HostDeviceInfo, HostValues) == 24294, "HostValues");
static_assert(offsetof(HostDeviceInfo, HostValues) + 12 == 24306, "HostValues[3]");
static_assert(offsetof(HostDeviceInfo, AiUsedMasks) == 24314, "AiUsedMasks");
static_assert(offsetof(HostDeviceInfo, DiUsedMask) == 24378, "DiUsedMask");
static_assert(offsetof(HostDeviceInfo, CounterInputUsedMask) == 24382, "CounterInputUsedMask");
static_assert(offsetof(HostDeviceInfo, AoUsedMask) == 24386, "AoUsedMask");
static_assert(offsetof(HostDeviceInfo, DoUsedMask) == 24390, "DoUsedMask");
static_assert(offsetof(HostDeviceInfo, CounterOutputUsedMask) == 24394, "CounterOutputUsedMask");
static_assert(offsetof(HostDeviceInfo, SecondDiUsedMask) == 24526, "SecondDiUsedMask");
static_assert(offsetof(HostDeviceInfo, SecondCounterInputUsedMask) == 24530, "SecondCounterInputUsedMask");
static_assert(offsetof(HostDeviceInfo, SecondAoUsedMask) == 24534, "SecondAoUsedMask");
static_assert(offsetof(HostDeviceInfo, SecondDoUsedMask) == 24538, "SecondDoUsedMask");
static_assert(offsetof(HostDeviceInfo, SecondCounterOutputUsedMask) == 24542, "SecondCounterOutputUsedMask");
static_assert(offsetof(HostDeviceInfo, InputRingWords) == 24550, "InputRingWords");
static_assert(offsetof(HostDeviceInfo, HostBlockSize) == 24554, "HostBlockSize");
static_assert(offsetof(HostDeviceInfo, AoBlockSize) == 24558, "AoBlockSize");
static_assert(offsetof(HostDeviceInfo, DoBlockSize) == 24562, "DoBlockSize");
static_assert(offsetof(HostDeviceInfo, ChannelGains) == 24578, "ChannelGains");
static_assert(offsetof(HostDeviceInfo, CounterModes) == 33030, "CounterModes");
static_assert(offsetof(HostDeviceInfo, IdentityFlag) == 34006, "IdentityFlag");
static_assert(offsetof(HostDeviceInfo, BlockSizeParameters) == 34010, "BlockSizeParameters[0]");
static_assert(offsetof(HostDeviceInfo, BlockSizeParameters) + 4 == 34014, "BlockSizeParameters[1]");
static_assert(sizeof(HostDeviceInfo) == 34018, "HostDeviceInfo size");

// Channel groups of a HardwareDescriptionEntry: 72 bytes each, starting with
// First / a zero word / Count. Bytes not named stay zero.
struct ChannelGroup {
    uint16_t First;          // host number of the group's first channel or port
    uint16_t Zero;
    uint16_t Count;
    uint8_t Unused6[66];
};

struct AnalogInputGroup {
    uint16_t First;
    uint16_t Zero;
    uint16_t Count;
    uint8_t Unused6[2];
    uint16_t GainCodes[kGainCodesPerDevice];
    uint16_t SlaveSource;    // kSlaveSourceOffered / kSlaveSourceNotOffered / 0
    uint16_t MasterFlags;    // device 0 only
    uint16_t FixedRateWord;  // device 0 only, with kMasterFixedRate
    uint8_t Unused46[26];
};

struct PortGroup {
    uint16_t First;
    uint16_t Zero;
    uint16_t Count;
    uint8_t Unused6[36];
    uint16_t PortTypes[4];   // type code of port k in word k/4, bits 4*(k%4)
    uint8_t Unused50[4];
    uint16_t HasPorts;
    uint8_t Unused56[16];
};

struct CounterOutputGroup {
    uint16_t First;
    uint16_t Zero;
    uint16_t Count;
    uint8_t Unused6[36];
    uint16_t Shared;         // counters serve both directions
    uint8_t Unused44[28];
};

static_assert(sizeof(ChannelGroup) == 72, "ChannelGroup size");
static_assert(offsetof(ChannelGroup, Count) == 4, "ChannelGroup.Count");
static_assert(sizeof(AnalogInputGroup) == 72, "AnalogInputGroup size");
static_assert(offsetof(AnalogInputGroup, Count) == 4, "AnalogInputGroup.Count");
static_assert(offsetof(AnalogInputGroup, GainCodes) == 8, "AnalogInputGroup.GainCodes");
static_assert(offsetof(AnalogInputGroup, SlaveSource) == 40, "AnalogInputGroup.SlaveSource");
static_assert(offsetof(AnalogInputGroup, MasterFlags) == 42, "AnalogInputGroup.MasterFlags");
static_assert(offsetof(AnalogInputGroup, FixedRateWord) == 44, "AnalogInputGroup.FixedRateWord");
static_assert(sizeof(PortGroup) == 72, "PortGroup size");
static_assert(offsetof(PortGroup, Count) == 4, "PortGroup.Count");
static_assert(offsetof(PortGroup, PortTypes) == 42, "PortGroup.PortTypes");
static_assert(offsetof(PortGroup, HasPorts) == 54, "PortGroup.HasPorts");
static_assert(sizeof(CounterOutputGroup) == 72, "CounterOutputGroup size");
static_assert(offsetof(CounterOutputGroup, Count) == 4, "CounterOutputGroup.Count");
static_assert(offsetof(CounterOutputGroup, Shared) == 42, "CounterOutputGroup.Shared");

// One installed device as the host sees it; entries beyond the installed
// devices are all zero.
struct HardwareDescriptionEntry {
    char ModelName[20];
    char DisplayName[80];
    AnalogInputGroup AiGroup;
    PortGroup DiGroup;
    ChannelGroup CounterInputGroup;
    ChannelGroup AoGroup;
    PortGroup DoGroup;
    CounterOutputGroup CounterOutputGroup;
};
static_assert(offsetof(HardwareDescriptionEntry, ModelName) == 0, "ModelName");
static_assert(offsetof(HardwareDescriptionEntry, DisplayName) == 20, "DisplayName");
static_assert(offsetof(HardwareDescriptionEntry, AiGroup) == 100, "AiGroup");
static_assert(offsetof(HardwareDescriptionEntry, DiGroup) == 172, "DiGroup");
static_assert(offsetof(HardwareDescriptionEntry, CounterInputGroup) == 244, "CounterInputGroup");
static_assert(offsetof(HardwareDescriptionEntry, AoGroup) == 316, "AoGroup");
static_assert(offsetof(HardwareDescriptionEntry, DoGroup) == 388, "DoGroup");
static_assert(offsetof(HardwareDescriptionEntry, CounterOutputGroup) == 460, "CounterOutputGroup");
static_assert(sizeof(HardwareDescriptionEntry) == 532, "HardwareDescriptionEntry size");

#pragma pack(pop)

// The driver's own maps from a host channel or port to its device. Every row
// has the same six words; each table uses the words it needs.
struct DeviceMapRow {
    uint32_t Device;
    uint32_t FirstMaskWord;      // AI rows 0..119 as device rows: the window
    uint32_t LastMaskWord;       //   of AiUsedMasks words of that device
    union {
        uint32_t ChannelCount;   // AI device rows
        uint32_t PortOrdinal;    // port tables: position among the device's ports
    };
    uint32_t InputPortKind;
    uint32_t OutputPortKind;
};
static_assert(sizeof(DeviceMapRow) == 24, "DeviceMapRow size");

struct ChannelDeviceMapTables {
    DeviceMapRow AnalogInput[kHostAiChannels];   // by host channel; rows 0..119 also by device
    DeviceMapRow AnalogOutput[kHostAoChannels];
    DeviceMapRow CounterInput[kHostCounterInputs];
    DeviceMapRow CounterOutput[kHostCounterOutputs];
    DeviceMapRow DigitalInput[kHostDiPorts];
    DeviceMapRow DigitalOutput[kHostDoPorts];
};

// The driver's tables. The description table is what the host's description
// call returns; it is refilled in place by every information fill.
extern HardwareDescriptionEntry HardwareDescriptionTable[kHardwareDescriptionEntries];
// The table DRV_GetHardwareDescription hands to the host; refilled in place.
void* HardwareDescriptionTableAddress();
extern ChannelDeviceMapTables ChannelDeviceMap;

}  // namespace brelix
