#pragma once
// The board hooks of the PCI board families, as the PCI descriptions store them, and the sets of
// slots a family serves per direction (the ISA descriptions use the same sets and Use...Hooks
// functions). A family's hook is named <slot name>_Norvak_<family>.
#include <cstdint>

#include "catalogue/board_description.h"
#include "catalogue/routine_table.h"

namespace brelix {

// Analog input: Gosta, Lumet, Morsk, Kodra (block scans), Trivel.
#define BRELIX_DECLARE_ANALOG_INPUT_FAMILY(F)                                                    \
  AnalogInputHook Init_AnalogInput_Phase_I_Norvak_##F, Init_AnalogInput_Phase_II_Norvak_##F,    \
      Init_AnalogInput_Phase_III_Norvak_##F, InitPolling_AnalogInput_Norvak_##F,                \
      Execute_AnalogInput_Norvak_##F, Execute_AnalogInput_Phase_II_Norvak_##F;                  \
  AnalogInputValueHook ReadSingle_AnalogInput_Norvak_##F, ExecutePolling_AnalogInput_Norvak_##F; \
  AnalogInputDoneHook Done_AnalogInput_Norvak_##F, DonePolling_AnalogInput_Norvak_##F;
BRELIX_DECLARE_ANALOG_INPUT_FAMILY(Gosta)
BRELIX_DECLARE_ANALOG_INPUT_FAMILY(Lumet)
BRELIX_DECLARE_ANALOG_INPUT_FAMILY(Morsk)
BRELIX_DECLARE_ANALOG_INPUT_FAMILY(Kodra)
BRELIX_DECLARE_ANALOG_INPUT_FAMILY(Trivel)

// Analog output: Lumet, Morsk, Kodra, Vostra.
#define BRELIX_DECLARE_ANALOG_OUTPUT_FAMILY(F)                              \
  DeviceHook Init_AnalogOutput_Norvak_##F, Done_AnalogOutput_Norvak_##F; \
  AnalogOutputWriteHook Execute_AnalogOutput_Norvak_##F;
BRELIX_DECLARE_ANALOG_OUTPUT_FAMILY(Lumet)
BRELIX_DECLARE_ANALOG_OUTPUT_FAMILY(Morsk)
BRELIX_DECLARE_ANALOG_OUTPUT_FAMILY(Kodra)
BRELIX_DECLARE_ANALOG_OUTPUT_FAMILY(Vostra)

// Digital input and output, word variant: Gosta, Lumet, Morsk, Kodra, Halvo, Vostra, Feldar,
// Solvek; port variant: Feldar.
#define BRELIX_DECLARE_DIGITAL_FAMILY(F, V)                                                       \
  DeviceHook Init_DigitalInput##V##_Norvak_##F, Done_DigitalInput##V##_Norvak_##F,                \
      Init_DigitalOutput##V##_Norvak_##F, Done_DigitalOutput##V##_Norvak_##F;                     \
  UncalledHook Prepare_DigitalInput##V##_Norvak_##F;                                              \
  DigitalInputReadHook Execute_DigitalInput##V##_Norvak_##F;                                      \
  DigitalOutputWriteHook Execute_DigitalOutput##V##_Norvak_##F;
BRELIX_DECLARE_DIGITAL_FAMILY(Gosta, )
BRELIX_DECLARE_DIGITAL_FAMILY(Lumet, )
BRELIX_DECLARE_DIGITAL_FAMILY(Morsk, )
BRELIX_DECLARE_DIGITAL_FAMILY(Kodra, )
BRELIX_DECLARE_DIGITAL_FAMILY(Halvo, )
BRELIX_DECLARE_DIGITAL_FAMILY(Vostra, )
BRELIX_DECLARE_DIGITAL_FAMILY(Feldar, )
BRELIX_DECLARE_DIGITAL_FAMILY(Solvek, )
BRELIX_DECLARE_DIGITAL_FAMILY(Feldar, _Port)

// The slots a family serves in one direction.
struct AnalogInputHooks {  // slots 6-9, 11-14, 16, 17
  AnalogInputRoutine init_phase_i, init_phase_ii, init_phase_iii, init_polling;
  AnalogInputRoutine execute, execute_phase_ii;
  AnalogInputValueRoutine read_single, execute_polling;
  AnalogInputDoneRoutine done, done_polling;
};
struct AnalogOutputHooks {  // slots 23, 28, 31
  DeviceRoutine init;
  AnalogOutputWriteRoutine execute;
  DeviceRoutine done;
};
struct DigitalInputHooks {  // word slots 34, 37, 40, 43 or port slots 35, 38, 41, 44
  DeviceRoutine init;
  UncalledRoutine prepare;
  DigitalInputReadRoutine execute;
  DeviceRoutine done;
};
struct DigitalOutputHooks {  // word slots 46, 52, 56 or port slots 47, 53, 57
  DeviceRoutine init;
  DigitalOutputWriteRoutine execute;
  DeviceRoutine done;
};

#define BRELIX_ANALOG_INPUT_HOOKS(F)                                                         \
  AnalogInputHooks {                                                                         \
    Init_AnalogInput_Phase_I_Norvak_##F, Init_AnalogInput_Phase_II_Norvak_##F,               \
        Init_AnalogInput_Phase_III_Norvak_##F, InitPolling_AnalogInput_Norvak_##F,           \
        Execute_AnalogInput_Norvak_##F, Execute_AnalogInput_Phase_II_Norvak_##F,             \
        ReadSingle_AnalogInput_Norvak_##F, ExecutePolling_AnalogInput_Norvak_##F,            \
        Done_AnalogInput_Norvak_##F, DonePolling_AnalogInput_Norvak_##F                      \
  }
#define BRELIX_ANALOG_OUTPUT_HOOKS(F) \
  AnalogOutputHooks { Init_AnalogOutput_Norvak_##F, Execute_AnalogOutput_Norvak_##F, Done_AnalogOutput_Norvak_##F }
#define BRELIX_DIGITAL_INPUT_HOOKS(F, V)                                          \
  DigitalInputHooks {                                                             \
    Init_DigitalInput##V##_Norvak_##F, Prepare_DigitalInput##V##_Norvak_##F,      \
        Execute_DigitalInput##V##_Norvak_##F, Done_DigitalInput##V##_Norvak_##F   \
  }
#define BRELIX_DIGITAL_OUTPUT_HOOKS(F, V)                                         \
  DigitalOutputHooks {                                                            \
    Init_DigitalOutput##V##_Norvak_##F, Execute_DigitalOutput##V##_Norvak_##F,    \
        Done_DigitalOutput##V##_Norvak_##F                                        \
  }

inline constexpr AnalogInputHooks kGostaAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Gosta);
inline constexpr AnalogInputHooks kLumetAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Lumet);
inline constexpr AnalogInputHooks kMorskAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Morsk);
inline constexpr AnalogInputHooks kKodraAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Kodra);
inline constexpr AnalogInputHooks kTrivelAnalogInput = BRELIX_ANALOG_INPUT_HOOKS(Trivel);

inline constexpr AnalogOutputHooks kLumetAnalogOutput = BRELIX_ANALOG_OUTPUT_HOOKS(Lumet);
inline constexpr AnalogOutputHooks kMorskAnalogOutput = BRELIX_ANALOG_OUTPUT_HOOKS(Morsk);
inline constexpr AnalogOutputHooks kKodraAnalogOutput = BRELIX_ANALOG_OUTPUT_HOOKS(Kodra);
inline constexpr AnalogOutputHooks kVostraAnalogOutput = BRELIX_ANALOG_OUTPUT_HOOKS(Vostra);

inline constexpr DigitalInputHooks kGostaDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Gosta, );
inline constexpr DigitalInputHooks kLumetDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Lumet, );
inline constexpr DigitalInputHooks kMorskDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Morsk, );
inline constexpr DigitalInputHooks kKodraDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Kodra, );
inline constexpr DigitalInputHooks kHalvoDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Halvo, );
inline constexpr DigitalInputHooks kVostraDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Vostra, );
inline constexpr DigitalInputHooks kFeldarDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Feldar, );
inline constexpr DigitalInputHooks kSolvekDigitalInput = BRELIX_DIGITAL_INPUT_HOOKS(Solvek, );
inline constexpr DigitalInputHooks kFeldarDigitalInputPort = BRELIX_DIGITAL_INPUT_HOOKS(Feldar, _Port);

inline constexpr DigitalOutputHooks kGostaDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Gosta, );
inline constexpr DigitalOutputHooks kLumetDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Lumet, );
inline constexpr DigitalOutputHooks kMorskDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Morsk, );
inline constexpr DigitalOutputHooks kKodraDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Kodra, );
inline constexpr DigitalOutputHooks kHalvoDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Halvo, );
inline constexpr DigitalOutputHooks kVostraDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Vostra, );
inline constexpr DigitalOutputHooks kFeldarDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Feldar, );
inline constexpr DigitalOutputHooks kSolvekDigitalOutput = BRELIX_DIGITAL_OUTPUT_HOOKS(Solvek, );
inline constexpr DigitalOutputHooks kFeldarDigitalOutputPort = BRELIX_DIGITAL_OUTPUT_HOOKS(Feldar, _Port);

// Store a family's hooks in the slots of one direction; every other slot keeps what it holds.
void UseAnalogInputHooks(BoardDescription* record, const AnalogInputHooks& hooks);
void UseAnalogOutputHooks(BoardDescription* record, const AnalogOutputHooks& hooks);
void UseDigitalInputWordHooks(BoardDescription* record, const DigitalInputHooks& hooks);
void UseDigitalInputPortHooks(BoardDescription* record, const DigitalInputHooks& hooks);
void UseDigitalOutputWordHooks(BoardDescription* record, const DigitalOutputHooks& hooks);
void UseDigitalOutputPortHooks(BoardDescription* record, const DigitalOutputHooks& hooks);

}  // namespace brelix
