// Placeholders for the PCI family hooks until the hook layer lands. No board library is reached
// yet, so every hook that would have to reach a board answers 11 (hardware not found), never a
// success; the hooks that never touch a board (Phase II/III, Prepare, Done) do nothing and return
// 0, as they do when no board was opened. When a family's hooks of one direction are written,
// delete that family's line here.
#include "core/error_report.h"
#include "catalogue/models/pci_family_hooks.h"

namespace brelix {

#define BRELIX_PENDING_NO_BOARD(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kHardwareNotFound; }
#define BRELIX_PENDING_NOTHING_TO_DO(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kErrorNone; }

// Analog input.
#define BRELIX_PENDING_ANALOG_INPUT(F)                                       \
  BRELIX_PENDING_NO_BOARD(Init_AnalogInput_Phase_I_Norvak_##F, AnalogInput)          \
  BRELIX_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_II_Norvak_##F, AnalogInput)    \
  BRELIX_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_III_Norvak_##F, AnalogInput)   \
  BRELIX_PENDING_NO_BOARD(InitPolling_AnalogInput_Norvak_##F, AnalogInput)           \
  BRELIX_PENDING_NO_BOARD(Execute_AnalogInput_Norvak_##F, AnalogInput)               \
  BRELIX_PENDING_NOTHING_TO_DO(Execute_AnalogInput_Phase_II_Norvak_##F, AnalogInput) \
  BRELIX_PENDING_NO_BOARD(ReadSingle_AnalogInput_Norvak_##F, AnalogInputValue)       \
  BRELIX_PENDING_NO_BOARD(ExecutePolling_AnalogInput_Norvak_##F, AnalogInputValue)   \
  BRELIX_PENDING_NOTHING_TO_DO(Done_AnalogInput_Norvak_##F, AnalogInputDone)         \
  BRELIX_PENDING_NOTHING_TO_DO(DonePolling_AnalogInput_Norvak_##F, AnalogInputDone)
BRELIX_PENDING_ANALOG_INPUT(Trivel)

// Analog output.
#define BRELIX_PENDING_ANALOG_OUTPUT(F)                                      \
  BRELIX_PENDING_NO_BOARD(Init_AnalogOutput_Norvak_##F, Device)              \
  BRELIX_PENDING_NO_BOARD(Execute_AnalogOutput_Norvak_##F, AnalogOutputWrite) \
  BRELIX_PENDING_NOTHING_TO_DO(Done_AnalogOutput_Norvak_##F, Device)
BRELIX_PENDING_ANALOG_OUTPUT(Lumet)
BRELIX_PENDING_ANALOG_OUTPUT(Morsk)
BRELIX_PENDING_ANALOG_OUTPUT(Kodra)
BRELIX_PENDING_ANALOG_OUTPUT(Vostra)

// Digital input and output, word (V empty) and port (V _Port) variants.
#define BRELIX_PENDING_DIGITAL_INPUT(F, V)                                         \
  BRELIX_PENDING_NO_BOARD(Init_DigitalInput##V##_Norvak_##F, Device)               \
  BRELIX_PENDING_NOTHING_TO_DO(Prepare_DigitalInput##V##_Norvak_##F, Uncalled)     \
  BRELIX_PENDING_NO_BOARD(Execute_DigitalInput##V##_Norvak_##F, DigitalInputRead)  \
  BRELIX_PENDING_NOTHING_TO_DO(Done_DigitalInput##V##_Norvak_##F, Device)
#define BRELIX_PENDING_DIGITAL_OUTPUT(F, V)                                          \
  BRELIX_PENDING_NO_BOARD(Init_DigitalOutput##V##_Norvak_##F, Device)                \
  BRELIX_PENDING_NO_BOARD(Execute_DigitalOutput##V##_Norvak_##F, DigitalOutputWrite) \
  BRELIX_PENDING_NOTHING_TO_DO(Done_DigitalOutput##V##_Norvak_##F, Device)
BRELIX_PENDING_DIGITAL_INPUT(Gosta, )
BRELIX_PENDING_DIGITAL_INPUT(Lumet, )
BRELIX_PENDING_DIGITAL_INPUT(Morsk, )
BRELIX_PENDING_DIGITAL_INPUT(Kodra, )
BRELIX_PENDING_DIGITAL_INPUT(Halvo, )
BRELIX_PENDING_DIGITAL_INPUT(Vostra, )
BRELIX_PENDING_DIGITAL_INPUT(Feldar, )
BRELIX_PENDING_DIGITAL_INPUT(Solvek, )
BRELIX_PENDING_DIGITAL_INPUT(Feldar, _Port)
BRELIX_PENDING_DIGITAL_OUTPUT(Gosta, )
BRELIX_PENDING_DIGITAL_OUTPUT(Lumet, )
BRELIX_PENDING_DIGITAL_OUTPUT(Morsk, )
BRELIX_PENDING_DIGITAL_OUTPUT(Kodra, )
BRELIX_PENDING_DIGITAL_OUTPUT(Halvo, )
BRELIX_PENDING_DIGITAL_OUTPUT(Vostra, )
BRELIX_PENDING_DIGITAL_OUTPUT(Feldar, )
BRELIX_PENDING_DIGITAL_OUTPUT(Solvek, )
BRELIX_PENDING_DIGITAL_OUTPUT(Feldar, _Port)

}  // namespace brelix
