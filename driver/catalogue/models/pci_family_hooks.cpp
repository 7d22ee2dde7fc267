#include "catalogue/models/pci_family_hooks.h"

namespace brelix {

void UseAnalogInputHooks(BoardDescription* record, const AnalogInputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_AnalogInput_Phase_I = hooks.init_phase_i;
  table.Init_AnalogInput_Phase_II = hooks.init_phase_ii;
  table.Init_AnalogInput_Phase_III = hooks.init_phase_iii;
  table.InitPolling_AnalogInput = hooks.init_polling;
  table.Execute_AnalogInput = hooks.execute;
  table.Execute_AnalogInput_Phase_II = hooks.execute_phase_ii;
  table.ReadSingle_AnalogInput = hooks.read_single;
  table.ExecutePolling_AnalogInput = hooks.execute_polling;
  table.Done_AnalogInput = hooks.done;
  table.DonePolling_AnalogInput = hooks.done_polling;
}

void UseAnalogOutputHooks(BoardDescription* record, const AnalogOutputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_AnalogOutput = hooks.init;
  table.Execute_AnalogOutput = hooks.execute;
  table.Done_AnalogOutput = hooks.done;
}

void UseDigitalInputWordHooks(BoardDescription* record, const DigitalInputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_DigitalInput = hooks.init;
  table.Prepare_DigitalInput = hooks.prepare;
  table.Execute_DigitalInput = hooks.execute;
  table.Done_DigitalInput = hooks.done;
}

void UseDigitalInputPortHooks(BoardDescription* record, const DigitalInputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_DigitalInput_Port = hooks.init;
  table.Prepare_DigitalInput_Port = hooks.prepare;
  table.Execute_DigitalInput_Port = hooks.execute;
  table.Done_DigitalInput_Port = hooks.done;
}

void UseDigitalOutputWordHooks(BoardDescription* record, const DigitalOutputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_DigitalOutput = hooks.init;
  table.Execute_DigitalOutput = hooks.execute;
  table.Done_DigitalOutput = hooks.done;
}

void UseDigitalOutputPortHooks(BoardDescription* record, const DigitalOutputHooks& hooks) {
  RoutineTable& table = record->Routines;
  table.Init_DigitalOutput_Port = hooks.init;
  table.Execute_DigitalOutput_Port = hooks.execute;
  table.Done_DigitalOutput_Port = hooks.done;
}

}  // namespace brelix
