#pragma once
// Board routines of the ISA board families, grouped per direction so that a model description
// names its family once per direction. Each family routine is named after its slot, "_Norvak_" and
// the family (Execute_AnalogInput_Norvak_Bendo); the Cestro family's analog-input stop routine is
// Done_AnalogInput_Norvak_Cestro_1.
#include <cstdint>

#include "catalogue/board_description.h"

namespace brelix {

// The ten analog-input slots a family serves: start phases I-III, polling start, block read,
// second pass step, single read, polling read, stop, polling stop.
struct AnalogInputHooks {
  AnalogInputRoutine init_phase_1;
  AnalogInputRoutine init_phase_2;
  AnalogInputRoutine init_phase_3;
  AnalogInputRoutine init_polling;
  AnalogInputRoutine execute;
  AnalogInputRoutine execute_phase_2;
  AnalogInputValueRoutine read_single;
  AnalogInputValueRoutine execute_polling;
  AnalogInputDoneRoutine done;
  AnalogInputDoneRoutine done_polling;
};

struct AnalogOutputHooks {
  DeviceRoutine init;
  AnalogOutputWriteRoutine execute;
  DeviceRoutine done;
};

// Word and port variants of digital input use the same four phases.
struct DigitalInputHooks {
  DeviceRoutine init;
  UncalledRoutine prepare;
  DigitalInputReadRoutine execute;
  DeviceRoutine done;
};

struct DigitalOutputHooks {
  DeviceRoutine init;
  DigitalOutputWriteRoutine execute;
  DeviceRoutine done;
};

// Declarations of the family routines.
#define BRELIX_ISA_ANALOG_INPUT_HOOKS(family, done_name)                 \
  AnalogInputHook Init_AnalogInput_Phase_I_Norvak_##family;              \
  AnalogInputHook Init_AnalogInput_Phase_II_Norvak_##family;             \
  AnalogInputHook Init_AnalogInput_Phase_III_Norvak_##family;            \
  AnalogInputHook InitPolling_AnalogInput_Norvak_##family;               \
  AnalogInputHook Execute_AnalogInput_Norvak_##family;                   \
  AnalogInputHook Execute_AnalogInput_Phase_II_Norvak_##family;          \
  AnalogInputValueHook ReadSingle_AnalogInput_Norvak_##family;           \
  AnalogInputValueHook ExecutePolling_AnalogInput_Norvak_##family;       \
  AnalogInputDoneHook done_name;                                         \
  AnalogInputDoneHook DonePolling_AnalogInput_Norvak_##family;
#define BRELIX_ISA_ANALOG_OUTPUT_HOOKS(family)                           \
  DeviceHook Init_AnalogOutput_Norvak_##family;                          \
  AnalogOutputWriteHook Execute_AnalogOutput_Norvak_##family;            \
  DeviceHook Done_AnalogOutput_Norvak_##family;
#define BRELIX_ISA_DIGITAL_INPUT_HOOKS(family, variant)                  \
  DeviceHook Init_DigitalInput##variant##_Norvak_##family;               \
  UncalledHook Prepare_DigitalInput##variant##_Norvak_##family;          \
  DigitalInputReadHook Execute_DigitalInput##variant##_Norvak_##family;  \
  DeviceHook Done_DigitalInput##variant##_Norvak_##family;
#define BRELIX_ISA_DIGITAL_OUTPUT_HOOKS(family, variant)                 \
  DeviceHook Init_DigitalOutput##variant##_Norvak_##family;              \
  DigitalOutputWriteHook Execute_DigitalOutput##variant##_Norvak_##family; \
  DeviceHook Done_DigitalOutput##variant##_Norvak_##family;

// Families with analog input.
#define BRELIX_ISA_ANALOG_INPUT_FAMILIES(X)                             \
  X(Cestro, Done_AnalogInput_Norvak_Cestro_1)                           \
  X(Selko, Done_AnalogInput_Norvak_Selko)                               \
  X(Hamrik, Done_AnalogInput_Norvak_Hamrik)                             \
  X(Bendo, Done_AnalogInput_Norvak_Bendo)                               \
  X(Fasker, Done_AnalogInput_Norvak_Fasker)                             \
  X(Jovent, Done_AnalogInput_Norvak_Jovent)                             \
  X(Orlek, Done_AnalogInput_Norvak_Orlek)                               \
  X(Pexto, Done_AnalogInput_Norvak_Pexto)
// Families with analog output.
#define BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(X) \
  X(Cestro) X(Wimbel) X(Tubrin) X(Selko) X(Hamrik) X(Bendo) X(Fasker) X(Jovent)
// Families with plain digital words, both directions.
#define BRELIX_ISA_DIGITAL_WORD_FAMILIES(X) \
  X(Cestro) X(Wimbel) X(Tubrin) X(Selko) X(Hamrik) X(Bendo) X(Fasker) X(Jovent) X(Vemlo) X(Yarrel)

#define BRELIX_ISA_DECLARE_DIGITAL_WORD(family) \
  BRELIX_ISA_DIGITAL_INPUT_HOOKS(family, ) BRELIX_ISA_DIGITAL_OUTPUT_HOOKS(family, )
BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_ISA_ANALOG_INPUT_HOOKS)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_ANALOG_OUTPUT_HOOKS)
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_DECLARE_DIGITAL_WORD)
// The Vemlo family also serves the 8255-style port groups.
BRELIX_ISA_DIGITAL_INPUT_HOOKS(Vemlo, _Port)
BRELIX_ISA_DIGITAL_OUTPUT_HOOKS(Vemlo, _Port)
#undef BRELIX_ISA_DECLARE_DIGITAL_WORD

// The family sets, by direction.
#define BRELIX_ISA_DECLARE_AI_SET(family, done_name) extern const AnalogInputHooks k##family##AnalogInput;
#define BRELIX_ISA_DECLARE_AO_SET(family) extern const AnalogOutputHooks k##family##AnalogOutput;
#define BRELIX_ISA_DECLARE_WORD_SETS(family)                    \
  extern const DigitalInputHooks k##family##DigitalInput;       \
  extern const DigitalOutputHooks k##family##DigitalOutput;
BRELIX_ISA_ANALOG_INPUT_FAMILIES(BRELIX_ISA_DECLARE_AI_SET)
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_DECLARE_AO_SET)
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_DECLARE_WORD_SETS)
extern const DigitalInputHooks kVemloDigitalInputPort;
extern const DigitalOutputHooks kVemloDigitalOutputPort;
#undef BRELIX_ISA_DECLARE_AI_SET
#undef BRELIX_ISA_DECLARE_AO_SET
#undef BRELIX_ISA_DECLARE_WORD_SETS

// Store a family's routines in the slots of its direction (the other slots keep what they hold).
void SetAnalogInputHooks(BoardDescription* record, const AnalogInputHooks& hooks);
void SetAnalogOutputHooks(BoardDescription* record, const AnalogOutputHooks& hooks);
void SetDigitalInputWordHooks(BoardDescription* record, const DigitalInputHooks& hooks);
void SetDigitalInputPortHooks(BoardDescription* record, const DigitalInputHooks& hooks);
void SetDigitalOutputWordHooks(BoardDescription* record, const DigitalOutputHooks& hooks);
void SetDigitalOutputPortHooks(BoardDescription* record, const DigitalOutputHooks& hooks);

}  // namespace brelix
