#pragma once
// Board routines of the ISA board families, grouped per direction so that a model description
// names its family once per direction. Each family routine is named after its slot, "_Norvak_" and
// the family (Execute_AnalogInput_Norvak_Bendo); the Cestro family's analog-input stop routine is
// Done_AnalogInput_Norvak_Cestro_1. The per-direction sets and the Use...Hooks functions that store
// them are the ones the PCI descriptions use.
#include <cstdint>

#include "catalogue/board_description.h"
#include "catalogue/models/pci_family_hooks.h"

namespace brelix {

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
inline constexpr AnalogInputHooks kCestroAnalogInput = {
    Init_AnalogInput_Phase_I_Norvak_Cestro,  Init_AnalogInput_Phase_II_Norvak_Cestro,
    Init_AnalogInput_Phase_III_Norvak_Cestro, InitPolling_AnalogInput_Norvak_Cestro,
    Execute_AnalogInput_Norvak_Cestro,       Execute_AnalogInput_Phase_II_Norvak_Cestro,
    ReadSingle_AnalogInput_Norvak_Cestro,    ExecutePolling_AnalogInput_Norvak_Cestro,
    Done_AnalogInput_Norvak_Cestro_1,        DonePolling_AnalogInput_Norvak_Cestro,
};
inline constexpr AnalogInputHooks kSelkoAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Selko);
inline constexpr AnalogInputHooks kHamrikAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Hamrik);
inline constexpr AnalogInputHooks kBendoAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Bendo);
inline constexpr AnalogInputHooks kFaskerAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Fasker);
inline constexpr AnalogInputHooks kJoventAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Jovent);
inline constexpr AnalogInputHooks kOrlekAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Orlek);
inline constexpr AnalogInputHooks kPextoAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Pexto);

#define BRELIX_ISA_AO_SET(family) \
  inline constexpr AnalogOutputHooks k##family##AnalogOutput = BRELIX_ANALOG_OUTPUT_HOOKS(family);
#define BRELIX_ISA_WORD_SETS(family)                                                           \
  inline constexpr DigitalInputHooks k##family##DigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(family, ); \
  inline constexpr DigitalOutputHooks k##family##DigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(family, );
BRELIX_ISA_ANALOG_OUTPUT_FAMILIES(BRELIX_ISA_AO_SET)
BRELIX_ISA_DIGITAL_WORD_FAMILIES(BRELIX_ISA_WORD_SETS)
#undef BRELIX_ISA_AO_SET
#undef BRELIX_ISA_WORD_SETS
inline constexpr DigitalInputHooks kVemloDigitalInputPort = BRELIX_DIGITAL_INPUT_HOOKS(Vemlo, _Port);
inline constexpr DigitalOutputHooks kVemloDigitalOutputPort = BRELIX_DIGITAL_OUTPUT_HOOKS(Vemlo, _Port);

}  // namespace brelix
