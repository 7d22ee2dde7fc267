#pragma once
// The 106-slot routine table at the end of every board description, and the argument set of each
// slot. Every routine returns a DriverErrorCode (0 success, 1 slot-specific "not yet", 11, 18, 19,
// 20, 21). Arguments are always in the order R, S, per-call values, E, H, per-call values, d, C, T:
//   R  the BoardDescription array whose record d describes the device (InstalledBoards, or the
//      hardware-setup working copy for the test panel: a routine reads R and S only, never the
//      global arrays);
//   S  the matching DeviceSettings array;  E the driver's ErrorReport;  H the host's HostDeviceInfo;
//   d  the device number;  C the direction's hardware collection;  T the pre/post-trigger list.
// Slots are used only in the hardware modes, except slots 0-4 (probe and version check), slot 5
// and the Extra slots of the information fill, which are not mode-gated.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace brelix {

struct BoardDescription;
struct DeviceSettings;
struct ErrorReport;
struct HostDeviceInfo;
struct AiHardwareCollection;
struct AoHardwareCollection;
struct DiHardwareCollection;
struct DoHardwareCollection;
struct PrePostTriggerList;

// Parameter lists, one per distinct argument set. Used to declare hooks
// (`uint32_t Name BRELIX_ARGS_Device;`) and to build the pointer types below.
#define BRELIX_ARGS_Device \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t)
#define BRELIX_ARGS_ErrorText (char*, uint32_t)
#define BRELIX_ARGS_Defaults (::brelix::DeviceSettings*, uint32_t)
#define BRELIX_ARGS_HostDevice                                                                   \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t)
#define BRELIX_ARGS_AnalogInput                                                                  \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, ::brelix::AiHardwareCollection*)
#define BRELIX_ARGS_AnalogInputValue                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, double*,                   \
   ::brelix::ErrorReport*, ::brelix::HostDeviceInfo*, uint32_t, ::brelix::AiHardwareCollection*)
#define BRELIX_ARGS_AnalogInputEntry                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, uint32_t, ::brelix::AiHardwareCollection*)
#define BRELIX_ARGS_AnalogInputDone                                                              \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t,    \
   ::brelix::AiHardwareCollection*)
#define BRELIX_ARGS_TriggerStep                                                                  \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, ::brelix::AiHardwareCollection*,                       \
   ::brelix::PrePostTriggerList*)
#define BRELIX_ARGS_TriggerDone                                                                  \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t,    \
   ::brelix::AiHardwareCollection*, ::brelix::PrePostTriggerList*)
#define BRELIX_ARGS_AnalogOutput                                                                 \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, ::brelix::AoHardwareCollection*)
#define BRELIX_ARGS_AnalogOutputWrite                                                            \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, uint16_t,                  \
   ::brelix::ErrorReport*, uint32_t)
#define BRELIX_ARGS_AnalogOutputDone                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t,    \
   ::brelix::AoHardwareCollection*)
#define BRELIX_ARGS_AnalogOutputChannel                                                          \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, uint32_t, ::brelix::AoHardwareCollection*)
#define BRELIX_ARGS_DigitalInput                                                                 \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, ::brelix::DiHardwareCollection*)
#define BRELIX_ARGS_DigitalInputRead                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, uint32_t, uint32_t*,       \
   ::brelix::ErrorReport*, uint32_t)
#define BRELIX_ARGS_DigitalInputDone                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t,    \
   ::brelix::DiHardwareCollection*)
#define BRELIX_ARGS_DigitalInputRow                                                              \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, uint32_t, ::brelix::DiHardwareCollection*)
#define BRELIX_ARGS_DigitalOutput                                                                \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, ::brelix::DoHardwareCollection*)
#define BRELIX_ARGS_DigitalOutputWrite                                                           \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, uint32_t, uint16_t,        \
   ::brelix::ErrorReport*, ::brelix::HostDeviceInfo*, uint32_t)
#define BRELIX_ARGS_DigitalOutputDone                                                            \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*, uint32_t,    \
   ::brelix::DoHardwareCollection*)
#define BRELIX_ARGS_DigitalOutputRow                                                             \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, ::brelix::ErrorReport*,              \
   ::brelix::HostDeviceInfo*, uint32_t, uint32_t, ::brelix::DoHardwareCollection*)
#define BRELIX_ARGS_CounterRead                                                                  \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, uint32_t*,                 \
   ::brelix::ErrorReport*, uint32_t)
#define BRELIX_ARGS_CounterWrite                                                                 \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, uint32_t, uint32_t,        \
   ::brelix::ErrorReport*, ::brelix::HostDeviceInfo*, uint32_t)
#define BRELIX_ARGS_ScaleLimits                                                                  \
  (::brelix::BoardDescription*, ::brelix::DeviceSettings*, uint32_t, double*, double*,          \
   ::brelix::HostDeviceInfo*, uint32_t)
// Slots that nothing calls keep the plain device argument set.
#define BRELIX_ARGS_Uncalled BRELIX_ARGS_Device

// One function type (for declarations) and one pointer type (for slots) per argument set.
#define BRELIX_ROUTINE_TYPES(Kind)                    \
  using Kind##Hook = uint32_t BRELIX_ARGS_##Kind;     \
  using Kind##Routine = uint32_t(*) BRELIX_ARGS_##Kind;
BRELIX_ROUTINE_TYPES(Device)
BRELIX_ROUTINE_TYPES(ErrorText)
BRELIX_ROUTINE_TYPES(Defaults)
BRELIX_ROUTINE_TYPES(HostDevice)
BRELIX_ROUTINE_TYPES(AnalogInput)
BRELIX_ROUTINE_TYPES(AnalogInputValue)
BRELIX_ROUTINE_TYPES(AnalogInputEntry)
BRELIX_ROUTINE_TYPES(AnalogInputDone)
BRELIX_ROUTINE_TYPES(TriggerStep)
BRELIX_ROUTINE_TYPES(TriggerDone)
BRELIX_ROUTINE_TYPES(AnalogOutput)
BRELIX_ROUTINE_TYPES(AnalogOutputWrite)
BRELIX_ROUTINE_TYPES(AnalogOutputDone)
BRELIX_ROUTINE_TYPES(AnalogOutputChannel)
BRELIX_ROUTINE_TYPES(DigitalInput)
BRELIX_ROUTINE_TYPES(DigitalInputRead)
BRELIX_ROUTINE_TYPES(DigitalInputDone)
BRELIX_ROUTINE_TYPES(DigitalInputRow)
BRELIX_ROUTINE_TYPES(DigitalOutput)
BRELIX_ROUTINE_TYPES(DigitalOutputWrite)
BRELIX_ROUTINE_TYPES(DigitalOutputDone)
BRELIX_ROUTINE_TYPES(DigitalOutputRow)
BRELIX_ROUTINE_TYPES(CounterRead)
BRELIX_ROUTINE_TYPES(CounterWrite)
BRELIX_ROUTINE_TYPES(ScaleLimits)
BRELIX_ROUTINE_TYPES(Uncalled)
#undef BRELIX_ROUTINE_TYPES

// Every slot in order: X(slot number, slot name, argument set, has a shared empty hook).
// Notes on some argument sets:
//   13/14 ReadSingle/ExecutePolling: (R, S, device channel, f64* volts out, E, H, d, C).
//   15 ExecuteChannel: k is the multi-speed entry 0..9.
//   28 Execute_AnalogOutput: (R, S, channel, u16 code, E, d).
//   40/41 Execute_DigitalInput[_Port]: (R, S, channel, port, u32* value out, E, d).
//   52/53 Execute_DigitalOutput[_Port]: (R, S, channel, port, u16 value, E, H, d).
//   62/66 Execute_Counter_V0/V1: (R, S, channel within the device, u32* value out, E, d).
//   70/74/78 Execute_Counter_V2..V4: (R, S, host channel, channel within the device, value, E, H, d).
//   88 Extra04: (R, S, E, H, d, host D/A channel, AO collection).
//   90/92 Extra06/Extra08: (R, S, E, H, port row, d, C); 0xFFFFFFFF ends the device's rows.
//   104 Extra20: (R, S, channel, f64* low, f64* high, H, d).
// The port variants 35, 38, 41, 44, 47, 53 and 57 have no empty hook of their own: a model that does
// not serve them stores the word variant's empty hook.
#define BRELIX_ROUTINE_SLOTS(X)                                      \
  X(0, BindLibraries, Device, 0)                                     \
  X(1, CheckLibraryVersion, Device, 0)                               \
  X(2, SearchCard, Device, 0)                                        \
  X(3, CloseCard, Device, 0)                                         \
  X(4, ErrorMsg, ErrorText, 0)                                       \
  X(5, DefaultSettings, Defaults, 0)                                 \
  X(6, Init_AnalogInput_Phase_I, AnalogInput, 1)                     \
  X(7, Init_AnalogInput_Phase_II, AnalogInput, 1)                    \
  X(8, Init_AnalogInput_Phase_III, AnalogInput, 1)                   \
  X(9, InitPolling_AnalogInput, AnalogInput, 1)                      \
  X(10, Start_AnalogInput, AnalogInput, 1)                           \
  X(11, Execute_AnalogInput, AnalogInput, 1)                         \
  X(12, Execute_AnalogInput_Phase_II, AnalogInput, 1)                \
  X(13, ReadSingle_AnalogInput, AnalogInputValue, 1)                 \
  X(14, ExecutePolling_AnalogInput, AnalogInputValue, 1)             \
  X(15, ExecuteChannel_AnalogInput, AnalogInputEntry, 1)             \
  X(16, Done_AnalogInput, AnalogInputDone, 1)                        \
  X(17, DonePolling_AnalogInput, AnalogInputDone, 1)                 \
  X(18, Done_AnalogInput_Phase_II, AnalogInputDone, 1)               \
  X(19, TriggerStep1_AnalogInput, TriggerStep, 1)                    \
  X(20, TriggerStep2_AnalogInput, TriggerStep, 1)                    \
  X(21, TriggerStep3_AnalogInput, TriggerStep, 1)                    \
  X(22, TriggerStep4_AnalogInput, TriggerDone, 1)                    \
  X(23, Init_AnalogOutput, Device, 1)                                \
  X(24, Init_AnalogOutput_MultiSpeed2, AnalogOutput, 1)              \
  X(25, Init_AnalogOutput_MultiSpeed1, AnalogOutput, 1)              \
  X(26, Prepare_AnalogOutput_MultiSpeed2, AnalogOutput, 1)           \
  X(27, Prepare_AnalogOutput_MultiSpeed1, AnalogOutput, 1)           \
  X(28, Execute_AnalogOutput, AnalogOutputWrite, 1)                  \
  X(29, Execute_AnalogOutput_MultiSpeed2, AnalogOutput, 1)           \
  X(30, Execute_AnalogOutput_MultiSpeed1, AnalogOutput, 1)           \
  X(31, Done_AnalogOutput, Device, 1)                                \
  X(32, Done_AnalogOutput_MultiSpeed2, AnalogOutputDone, 1)          \
  X(33, Done_AnalogOutput_MultiSpeed1, AnalogOutputDone, 1)          \
  X(34, Init_DigitalInput, Device, 1)                                \
  X(35, Init_DigitalInput_Port, Device, 0)                           \
  X(36, Init_DigitalInput_MultiSpeed, DigitalInput, 1)               \
  X(37, Prepare_DigitalInput, Uncalled, 1)                           \
  X(38, Prepare_DigitalInput_Port, Uncalled, 0)                      \
  X(39, Prepare_DigitalInput_MultiSpeed, DigitalInput, 1)            \
  X(40, Execute_DigitalInput, DigitalInputRead, 1)                   \
  X(41, Execute_DigitalInput_Port, DigitalInputRead, 0)              \
  X(42, Execute_DigitalInput_MultiSpeed, DigitalInput, 1)            \
  X(43, Done_DigitalInput, Device, 1)                                \
  X(44, Done_DigitalInput_Port, Device, 0)                           \
  X(45, Done_DigitalInput_MultiSpeed, DigitalInputDone, 1)           \
  X(46, Init_DigitalOutput, Device, 1)                               \
  X(47, Init_DigitalOutput_Port, Device, 0)                          \
  X(48, Init_DigitalOutput_MultiSpeed2, DigitalOutput, 1)            \
  X(49, Init_DigitalOutput_MultiSpeed1, DigitalOutput, 1)            \
  X(50, Prepare_DigitalOutput_MultiSpeed2, DigitalOutput, 1)         \
  X(51, Prepare_DigitalOutput_MultiSpeed1, DigitalOutput, 1)         \
  X(52, Execute_DigitalOutput, DigitalOutputWrite, 1)                \
  X(53, Execute_DigitalOutput_Port, DigitalOutputWrite, 0)           \
  X(54, Execute_DigitalOutput_MultiSpeed2, DigitalOutput, 1)         \
  X(55, Execute_DigitalOutput_MultiSpeed1, DigitalOutput, 1)         \
  X(56, Done_DigitalOutput, Device, 1)                               \
  X(57, Done_DigitalOutput_Port, Device, 0)                          \
  X(58, Done_DigitalOutput_MultiSpeed2, DigitalOutputDone, 1)        \
  X(59, Done_DigitalOutput_MultiSpeed1, DigitalOutputDone, 1)        \
  X(60, Init_Counter_V0, Device, 1)                                  \
  X(61, Prepare_Counter_V0, Uncalled, 1)                             \
  X(62, Execute_Counter_V0, CounterRead, 1)                          \
  X(63, Done_Counter_V0, Device, 1)                                  \
  X(64, Init_Counter_V1, Device, 1)                                  \
  X(65, Prepare_Counter_V1, Uncalled, 1)                             \
  X(66, Execute_Counter_V1, CounterRead, 1)                          \
  X(67, Done_Counter_V1, Device, 1)                                  \
  X(68, Init_Counter_V2, HostDevice, 1)                              \
  X(69, Prepare_Counter_V2, Uncalled, 1)                             \
  X(70, Execute_Counter_V2, CounterWrite, 1)                         \
  X(71, Done_Counter_V2, HostDevice, 1)                              \
  X(72, Init_Counter_V3, HostDevice, 1)                              \
  X(73, Prepare_Counter_V3, Uncalled, 1)                             \
  X(74, Execute_Counter_V3, CounterWrite, 1)                         \
  X(75, Done_Counter_V3, HostDevice, 1)                              \
  X(76, Init_Counter_V4, HostDevice, 1)                              \
  X(77, Prepare_Counter_V4, Uncalled, 1)                             \
  X(78, Execute_Counter_V4, CounterWrite, 1)                         \
  X(79, Done_Counter_V4, HostDevice, 1)                              \
  X(80, Init_Measurement, HostDevice, 0)                             \
  X(81, Prepare_Measurement, Uncalled, 0)                            \
  X(82, Execute_Measurement, Uncalled, 0)                            \
  X(83, Done_Measurement, Device, 0)                                 \
  X(84, Extra00, AnalogInput, 1)                                     \
  X(85, Extra01, AnalogInput, 1)                                     \
  X(86, Extra02, Uncalled, 1)                                        \
  X(87, Extra03, Uncalled, 1)                                        \
  X(88, Extra04, AnalogOutputChannel, 1)                             \
  X(89, Extra05, DigitalInput, 1)                                    \
  X(90, Extra06, DigitalInputRow, 1)                                 \
  X(91, Extra07, Uncalled, 1)                                        \
  X(92, Extra08, DigitalOutputRow, 1)                                \
  X(93, Extra09, Uncalled, 1)                                        \
  X(94, Extra10, Uncalled, 1)                                        \
  X(95, Extra11, Uncalled, 1)                                        \
  X(96, Extra12, Uncalled, 1)                                        \
  X(97, Extra13, HostDevice, 1)                                      \
  X(98, Extra14, AnalogInput, 1)                                     \
  X(99, Extra15, Uncalled, 1)                                        \
  X(100, Extra16, DigitalInput, 1)                                   \
  X(101, Extra17, Uncalled, 1)                                       \
  X(102, Extra18, Uncalled, 1)                                       \
  X(103, Extra19, Uncalled, 1)                                       \
  X(104, Extra20, ScaleLimits, 1)                                    \
  X(105, Extra21, Uncalled, 1)

constexpr uint32_t kRoutineSlotCount = 106;

// Slot numbers by name: RoutineSlot::Execute_AnalogInput == 11.
enum RoutineSlot : uint32_t {
#define BRELIX_SLOT_ENUM(slot, name, args, empty) name = slot,
  BRELIX_ROUTINE_SLOTS(BRELIX_SLOT_ENUM)
#undef BRELIX_SLOT_ENUM
};

// One typed member per slot, in slot order (an empty slot is a null pointer).
struct RoutineTable {
#define BRELIX_SLOT_MEMBER(slot, name, args, empty) args##Routine name;
  BRELIX_ROUTINE_SLOTS(BRELIX_SLOT_MEMBER)
#undef BRELIX_SLOT_MEMBER
};

#define BRELIX_SLOT_OFFSET(slot, name, args, empty)                             \
  static_assert(offsetof(RoutineTable, name) == (slot) * sizeof(void (*)()), \
                "routine slot " #name " out of place");
BRELIX_ROUTINE_SLOTS(BRELIX_SLOT_OFFSET)
#undef BRELIX_SLOT_OFFSET
static_assert(sizeof(RoutineTable) == kRoutineSlotCount * sizeof(void (*)()));

// Slots a caller calls without testing them: every catalogue model fills them.
constexpr uint32_t kAlwaysCalledSlots[] = {9,  11, 12, 13, 17, 26, 27, 29, 30, 34, 35,
                                           39, 40, 42, 43, 44, 47, 50, 51, 54, 55, 57};

// Indexed view for code that treats the table as a whole (clearing, checks, diagnostics).
const void* RoutineSlotAddress(const RoutineTable& table, uint32_t slot);  // null when out of range
void ClearRoutineSlot(RoutineTable& table, uint32_t slot);
const char* RoutineSlotName(uint32_t slot);  // "?" when out of range

}  // namespace brelix
