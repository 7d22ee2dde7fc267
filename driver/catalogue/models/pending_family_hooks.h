#pragma once
// Placeholder bodies for family hooks until the hook layer builds them. No board library is reached
// by a placeholder, so every hook that would have to reach a board answers 11 (hardware not found),
// never a success; the hooks that never touch a board (Phase II/III, Prepare, Done) do nothing and
// return 0, as they do when no board was opened. Included only by the *_family_hooks_pending.cpp
// files, after the header that declares the hooks.
#include "core/error_report.h"
#include "catalogue/models/pci_family_hooks.h"

#define BRELIX_PENDING_NO_BOARD(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kHardwareNotFound; }
#define BRELIX_PENDING_NOTHING_TO_DO(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kErrorNone; }

#define BRELIX_PENDING_ANALOG_INPUT(F, done_name)                                    \
  BRELIX_PENDING_NO_BOARD(Init_AnalogInput_Phase_I_Norvak_##F, AnalogInput)          \
  BRELIX_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_II_Norvak_##F, AnalogInput)    \
  BRELIX_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_III_Norvak_##F, AnalogInput)   \
  BRELIX_PENDING_NO_BOARD(InitPolling_AnalogInput_Norvak_##F, AnalogInput)           \
  BRELIX_PENDING_NO_BOARD(Execute_AnalogInput_Norvak_##F, AnalogInput)               \
  BRELIX_PENDING_NOTHING_TO_DO(Execute_AnalogInput_Phase_II_Norvak_##F, AnalogInput) \
  BRELIX_PENDING_NO_BOARD(ReadSingle_AnalogInput_Norvak_##F, AnalogInputValue)       \
  BRELIX_PENDING_NO_BOARD(ExecutePolling_AnalogInput_Norvak_##F, AnalogInputValue)   \
  BRELIX_PENDING_NOTHING_TO_DO(done_name, AnalogInputDone)                           \
  BRELIX_PENDING_NOTHING_TO_DO(DonePolling_AnalogInput_Norvak_##F, AnalogInputDone)

#define BRELIX_PENDING_ANALOG_OUTPUT(F)                                       \
  BRELIX_PENDING_NO_BOARD(Init_AnalogOutput_Norvak_##F, Device)               \
  BRELIX_PENDING_NO_BOARD(Execute_AnalogOutput_Norvak_##F, AnalogOutputWrite) \
  BRELIX_PENDING_NOTHING_TO_DO(Done_AnalogOutput_Norvak_##F, Device)

// V is empty for the word variant, _Port for the port variant.
#define BRELIX_PENDING_DIGITAL_INPUT(F, V)                                        \
  BRELIX_PENDING_NO_BOARD(Init_DigitalInput##V##_Norvak_##F, Device)              \
  BRELIX_PENDING_NOTHING_TO_DO(Prepare_DigitalInput##V##_Norvak_##F, Uncalled)    \
  BRELIX_PENDING_NO_BOARD(Execute_DigitalInput##V##_Norvak_##F, DigitalInputRead) \
  BRELIX_PENDING_NOTHING_TO_DO(Done_DigitalInput##V##_Norvak_##F, Device)
#define BRELIX_PENDING_DIGITAL_OUTPUT(F, V)                                         \
  BRELIX_PENDING_NO_BOARD(Init_DigitalOutput##V##_Norvak_##F, Device)               \
  BRELIX_PENDING_NO_BOARD(Execute_DigitalOutput##V##_Norvak_##F, DigitalOutputWrite) \
  BRELIX_PENDING_NOTHING_TO_DO(Done_DigitalOutput##V##_Norvak_##F, Device)
