// Placeholders for the ISA family hooks until the hook layer lands. No board library is reached
// yet, so every hook that would have to reach a board answers 11 (hardware not found), never a
// success; the hooks that never touch a board (Phase II/III, Prepare, Done) do nothing and return
// 0, as they do when no board was opened. When a family's hooks of one direction are written,
// delete that family's line here.
#include "core/error_report.h"
#include "catalogue/models/isa_family_hooks.h"

namespace brelix {

#define BRELIX_ISA_PENDING_NO_BOARD(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kHardwareNotFound; }
#define BRELIX_ISA_PENDING_NOTHING_TO_DO(name, args) \
  uint32_t name BRELIX_ARGS_##args { return kErrorNone; }

// Analog input.
#define BRELIX_ISA_PENDING_ANALOG_INPUT(F, done_name)                                    \
  BRELIX_ISA_PENDING_NO_BOARD(Init_AnalogInput_Phase_I_Norvak_##F, AnalogInput)          \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_II_Norvak_##F, AnalogInput)    \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Init_AnalogInput_Phase_III_Norvak_##F, AnalogInput)   \
  BRELIX_ISA_PENDING_NO_BOARD(InitPolling_AnalogInput_Norvak_##F, AnalogInput)           \
  BRELIX_ISA_PENDING_NO_BOARD(Execute_AnalogInput_Norvak_##F, AnalogInput)               \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Execute_AnalogInput_Phase_II_Norvak_##F, AnalogInput) \
  BRELIX_ISA_PENDING_NO_BOARD(ReadSingle_AnalogInput_Norvak_##F, AnalogInputValue)       \
  BRELIX_ISA_PENDING_NO_BOARD(ExecutePolling_AnalogInput_Norvak_##F, AnalogInputValue)   \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(done_name, AnalogInputDone)                           \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(DonePolling_AnalogInput_Norvak_##F, AnalogInputDone)
BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_ISA_PENDING_ANALOG_INPUT)

// Analog output.
#define BRELIX_ISA_PENDING_ANALOG_OUTPUT(F)                                       \
  BRELIX_ISA_PENDING_NO_BOARD(Init_AnalogOutput_Norvak_##F, Device)               \
  BRELIX_ISA_PENDING_NO_BOARD(Execute_AnalogOutput_Norvak_##F, AnalogOutputWrite) \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Done_AnalogOutput_Norvak_##F, Device)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_PENDING_ANALOG_OUTPUT)

// Digital input and output, word variant (and the Vemlo port variant).
#define BRELIX_ISA_PENDING_DIGITAL(F, variant)                                                      \
  BRELIX_ISA_PENDING_NO_BOARD(Init_DigitalInput##variant##_Norvak_##F, Device)                      \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Prepare_DigitalInput##variant##_Norvak_##F, Uncalled)            \
  BRELIX_ISA_PENDING_NO_BOARD(Execute_DigitalInput##variant##_Norvak_##F, DigitalInputRead)         \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Done_DigitalInput##variant##_Norvak_##F, Device)                 \
  BRELIX_ISA_PENDING_NO_BOARD(Init_DigitalOutput##variant##_Norvak_##F, Device)                     \
  BRELIX_ISA_PENDING_NO_BOARD(Execute_DigitalOutput##variant##_Norvak_##F, DigitalOutputWrite)      \
  BRELIX_ISA_PENDING_NOTHING_TO_DO(Done_DigitalOutput##variant##_Norvak_##F, Device)
#define BRELIX_ISA_PENDING_DIGITAL_WORD(F) BRELIX_ISA_PENDING_DIGITAL(F, )
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_PENDING_DIGITAL_WORD)
BRELIX_ISA_PENDING_DIGITAL(Vemlo, _Port)

}  // namespace brelix
