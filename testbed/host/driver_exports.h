#pragma once
// The 35 driver entry points as the host binds them: by name, callee-pops.
#include <cstdint>

// X(result, name, parameters)
#define QUADREL_DRIVER_EXPORTS(X)                                              \
  X(uint32_t, DRV_InitDevice, (void* record))                                  \
  X(uint32_t, DRV_KillDevice, ())                                              \
  X(uint32_t, DRV_ShowDialog, (int32_t kind, uint32_t channel))                \
  X(void*, DRV_GetHardwareDescription, ())                                     \
  X(uint32_t, DRV_NewWorksheet, ())                                            \
  X(uint32_t, DRV_LoadWorksheet, (uint32_t unused))                            \
  X(uint32_t, DRV_SaveWorksheet, (uint32_t unused))                            \
  X(uint32_t, DRV_SetScanList, (uint32_t a, uint32_t b, uint32_t c))           \
  X(uint32_t, DRV_TestStruct, ())                                              \
  X(uint32_t, DRV_StartMeas, ())                                               \
  X(uint32_t, DRV_StopMeas, ())                                                \
  X(uint32_t, DRV_ShowError, ())                                               \
  X(void*, DRV_GetMeasInfoEx, ())                                              \
  X(uint32_t, DRV_SetInputBufferSize, (uint32_t words))                        \
  X(uint32_t, DRV_GetInputBufStatus, ())                                       \
  X(uint32_t, DRV_GetInputBuf, ())                                             \
  X(uint32_t, DRV_AdvanceInputBuf, ())                                         \
  X(uint32_t, DRV_SetAnalogOutputBufferMode, (uint32_t, uint32_t, uint32_t))   \
  X(uint32_t, DRV_GetAnalogOutputStatus, ())                                   \
  X(uint32_t, DRV_GetAnalogOutputBuf, ())                                      \
  X(uint32_t, DRV_AdvanceAnalogOutputBuf, ())                                  \
  X(uint32_t, DRV_SetDigitalOutputBufferMode, (uint32_t, uint32_t, uint32_t))  \
  X(uint32_t, DRV_GetDigitalOutputStatus, ())                                  \
  X(uint32_t, DRV_GetDigitalOutputBuf, ())                                     \
  X(uint32_t, DRV_AdvanceDigitalOutputBuf, ())                                 \
  X(uint32_t, DRV_SetCounterOutputBufferMode, (uint32_t, uint32_t, uint32_t))  \
  X(uint32_t, DRV_GetCounterOutputStatus, ())                                  \
  X(uint32_t, DRV_GetCounterOutputBuf, ())                                     \
  X(uint32_t, DRV_AdvanceCounterOutputBuf, ())                                 \
  X(uint32_t, DRV_WriteAnalogOutput, (uint32_t channel, uint16_t value))       \
  X(int32_t, DRV_WriteDigitalOutput, (uint32_t port, uint32_t value))          \
  X(uint32_t, DRV_WriteCounterOutput, (uint32_t channel, int32_t value))       \
  X(uint32_t, DRV_ReadDigitalInput, (uint32_t port_and_flag))                  \
  X(uint32_t, DRV_ReadCounterInput, (uint32_t channel))                        \
  X(const char*, DRV_ExplainGainCode, (uint32_t gain_code, uint32_t range_entry))

namespace quadrel {

struct DriverExports {
#define QUADREL_EXPORT_MEMBER(result, name, params) result(__stdcall* name) params = nullptr;
  QUADREL_DRIVER_EXPORTS(QUADREL_EXPORT_MEMBER)
#undef QUADREL_EXPORT_MEMBER
};

constexpr int kDriverExportCount = 35;

}  // namespace quadrel
