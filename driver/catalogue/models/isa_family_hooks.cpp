#include "catalogue/models/isa_family_hooks.h"

namespace brelix {

#define BRELIX_ISA_DEFINE_AI_SET(family, done_name)                                          \
  const AnalogInputHooks k##family##AnalogInput = {                                          \
      Init_AnalogInput_Phase_I_Norvak_##family,  Init_AnalogInput_Phase_II_Norvak_##family,  \
      Init_AnalogInput_Phase_III_Norvak_##family, InitPolling_AnalogInput_Norvak_##family,   \
      Execute_AnalogInput_Norvak_##family,       Execute_AnalogInput_Phase_II_Norvak_##family, \
      ReadSingle_AnalogInput_Norvak_##family,    ExecutePolling_AnalogInput_Norvak_##family, \
      done_name,                                 DonePolling_AnalogInput_Norvak_##family,    \
  };
#define BRELIX_ISA_DEFINE_AO_SET(family)                                    \
  const AnalogOutputHooks k##family##AnalogOutput = {                       \
      Init_AnalogOutput_Norvak_##family, Execute_AnalogOutput_Norvak_##family, \
      Done_AnalogOutput_Norvak_##family,                                    \
  };
#define BRELIX_ISA_DEFINE_DI_SET(name, family, variant)                                      \
  const DigitalInputHooks name = {                                                           \
      Init_DigitalInput##variant##_Norvak_##family, Prepare_DigitalInput##variant##_Norvak_##family, \
      Execute_DigitalInput##variant##_Norvak_##family, Done_DigitalInput##variant##_Norvak_##family, \
  };
#define BRELIX_ISA_DEFINE_DO_SET(name, family, variant)                                      \
  const DigitalOutputHooks name = {                                                          \
      Init_DigitalOutput##variant##_Norvak_##family,                                         \
      Execute_DigitalOutput##variant##_Norvak_##family,                                      \
      Done_DigitalOutput##variant##_Norvak_##family,                                         \
  };
#define BRELIX_ISA_DEFINE_WORD_SETS(family)                        \
  BRELIX_ISA_DEFINE_DI_SET(k##family##DigitalInput, family, )      \
  BRELIX_ISA_DEFINE_DO_SET(k##family##DigitalOutput, family, )

BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_ISA_DEFINE_AI_SET)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_DEFINE_AO_SET)
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_DEFINE_WORD_SETS)
BRELIX_ISA_DEFINE_DI_SET(kVemloDigitalInputPort, Vemlo, _Port)
BRELIX_ISA_DEFINE_DO_SET(kVemloDigitalOutputPort, Vemlo, _Port)

void SetAnalogInputHooks(BoardDescription* record, const AnalogInputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_AnalogInput_Phase_I = hooks.init_phase_1;
  table.Init_AnalogInput_Phase_II = hooks.init_phase_2;
  table.Init_AnalogInput_Phase_III = hooks.init_phase_3;
  table.InitPolling_AnalogInput = hooks.init_polling;
  table.Execute_AnalogInput = hooks.execute;
  table.Execute_AnalogInput_Phase_II = hooks.execute_phase_2;
  table.ReadSingle_AnalogInput = hooks.read_single;
  table.ExecutePolling_AnalogInput = hooks.execute_polling;
  table.Done_AnalogInput = hooks.done;
  table.DonePolling_AnalogInput = hooks.done_polling;
}

void SetAnalogOutputHooks(BoardDescription* record, const AnalogOutputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_AnalogOutput = hooks.init;
  table.Execute_AnalogOutput = hooks.execute;
  table.Done_AnalogOutput = hooks.done;
}

void SetDigitalInputWordHooks(BoardDescription* record, const DigitalInputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_DigitalInput = hooks.init;
  table.Prepare_DigitalInput = hooks.prepare;
  table.Execute_DigitalInput = hooks.execute;
  table.Done_DigitalInput = hooks.done;
}

void SetDigitalInputPortHooks(BoardDescription* record, const DigitalInputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_DigitalInput_Port = hooks.init;
  table.Prepare_DigitalInput_Port = hooks.prepare;
  table.Execute_DigitalInput_Port = hooks.execute;
  table.Done_DigitalInput_Port = hooks.done;
}

void SetDigitalOutputWordHooks(BoardDescription* record, const DigitalOutputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_DigitalOutput = hooks.init;
  table.Execute_DigitalOutput = hooks.execute;
  table.Done_DigitalOutput = hooks.done;
}

void SetDigitalOutputPortHooks(BoardDescription* record, const DigitalOutputHooks& hooks) {
  if (record == nullptr) return;
  RoutineTable& table = record->Routines;
  table.Init_DigitalOutput_Port = hooks.init;
  table.Execute_DigitalOutput_Port = hooks.execute;
  table.Done_DigitalOutput_Port = hooks.done;
}

}  // namespace brelix
