// Placeholders for the ISA family routines until the hook layer provides them: each behaves as if
// no board answered (11, hardware not found) and touches nothing.
#include "core/error_report.h"
#include "catalogue/models/isa_family_hooks.h"

namespace brelix {

#define BRELIX_ISA_PENDING(type, name) \
  uint32_t name BRELIX_ARGS_##type { return kHardwareNotFound; }

#define BRELIX_ISA_PENDING_AI(family, done_name)                              \
  BRELIX_ISA_PENDING(AnalogInput, Init_AnalogInput_Phase_I_Norvak_##family)   \
  BRELIX_ISA_PENDING(AnalogInput, Init_AnalogInput_Phase_II_Norvak_##family)  \
  BRELIX_ISA_PENDING(AnalogInput, Init_AnalogInput_Phase_III_Norvak_##family) \
  BRELIX_ISA_PENDING(AnalogInput, InitPolling_AnalogInput_Norvak_##family)    \
  BRELIX_ISA_PENDING(AnalogInput, Execute_AnalogInput_Norvak_##family)        \
  BRELIX_ISA_PENDING(AnalogInput, Execute_AnalogInput_Phase_II_Norvak_##family) \
  BRELIX_ISA_PENDING(AnalogInputValue, ReadSingle_AnalogInput_Norvak_##family)  \
  BRELIX_ISA_PENDING(AnalogInputValue, ExecutePolling_AnalogInput_Norvak_##family) \
  BRELIX_ISA_PENDING(AnalogInputDone, done_name)                              \
  BRELIX_ISA_PENDING(AnalogInputDone, DonePolling_AnalogInput_Norvak_##family)
#define BRELIX_ISA_PENDING_AO(family)                                  \
  BRELIX_ISA_PENDING(Device, Init_AnalogOutput_Norvak_##family)        \
  BRELIX_ISA_PENDING(AnalogOutputWrite, Execute_AnalogOutput_Norvak_##family) \
  BRELIX_ISA_PENDING(Device, Done_AnalogOutput_Norvak_##family)
#define BRELIX_ISA_PENDING_DIGITAL(family, variant)                                  \
  BRELIX_ISA_PENDING(Device, Init_DigitalInput##variant##_Norvak_##family)           \
  BRELIX_ISA_PENDING(Uncalled, Prepare_DigitalInput##variant##_Norvak_##family)      \
  BRELIX_ISA_PENDING(DigitalInputRead, Execute_DigitalInput##variant##_Norvak_##family) \
  BRELIX_ISA_PENDING(Device, Done_DigitalInput##variant##_Norvak_##family)           \
  BRELIX_ISA_PENDING(Device, Init_DigitalOutput##variant##_Norvak_##family)          \
  BRELIX_ISA_PENDING(DigitalOutputWrite, Execute_DigitalOutput##variant##_Norvak_##family) \
  BRELIX_ISA_PENDING(Device, Done_DigitalOutput##variant##_Norvak_##family)
#define BRELIX_ISA_PENDING_WORD(family) BRELIX_ISA_PENDING_DIGITAL(family, )

BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_ISA_PENDING_AI)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_PENDING_AO)
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_PENDING_WORD)
BRELIX_ISA_PENDING_DIGITAL(Vemlo, _Port)

}  // namespace brelix
