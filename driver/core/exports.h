#pragma once
// The 35 entry points the host calls, callee-pops, exported under their plain names (Brelix.def).
#include <cstdint>

namespace brelix {
struct HostDeviceInfo;
struct MeasStatus;
}  // namespace brelix

#define BRELIX_EXPORT extern "C" __stdcall

// Life cycle, dialogs, worksheets
BRELIX_EXPORT uint32_t DRV_InitDevice(brelix::HostDeviceInfo* record);
BRELIX_EXPORT uint32_t DRV_KillDevice();
BRELIX_EXPORT uint32_t DRV_ShowDialog(int32_t kind, uint32_t channel);
BRELIX_EXPORT void* DRV_GetHardwareDescription();
BRELIX_EXPORT uint32_t DRV_NewWorksheet();
BRELIX_EXPORT uint32_t DRV_LoadWorksheet(uint32_t unused);
BRELIX_EXPORT uint32_t DRV_SaveWorksheet(uint32_t unused);
BRELIX_EXPORT uint32_t DRV_SetScanList(uint32_t unused1, uint32_t unused2, uint32_t unused3);

// Measurement
BRELIX_EXPORT uint32_t DRV_TestStruct();
BRELIX_EXPORT uint32_t DRV_StartMeas();
BRELIX_EXPORT uint32_t DRV_StopMeas();
BRELIX_EXPORT uint32_t DRV_ShowError();
BRELIX_EXPORT brelix::MeasStatus* DRV_GetMeasInfoEx();

// Input ring
BRELIX_EXPORT uint32_t DRV_SetInputBufferSize(uint32_t words);
BRELIX_EXPORT uint32_t DRV_GetInputBufStatus();
BRELIX_EXPORT uint32_t DRV_GetInputBuf();
BRELIX_EXPORT uint32_t DRV_AdvanceInputBuf();

// Output buffers
BRELIX_EXPORT uint32_t DRV_SetAnalogOutputBufferMode(uint32_t mode, uint32_t size, uint32_t skip);
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputStatus();
BRELIX_EXPORT uint32_t DRV_GetAnalogOutputBuf();
BRELIX_EXPORT uint32_t DRV_AdvanceAnalogOutputBuf();
BRELIX_EXPORT uint32_t DRV_SetDigitalOutputBufferMode(uint32_t mode, uint32_t size, uint32_t skip);
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputStatus();
BRELIX_EXPORT uint32_t DRV_GetDigitalOutputBuf();
BRELIX_EXPORT uint32_t DRV_AdvanceDigitalOutputBuf();
BRELIX_EXPORT uint32_t DRV_SetCounterOutputBufferMode(uint32_t mode, uint32_t size, uint32_t skip);
BRELIX_EXPORT uint32_t DRV_GetCounterOutputStatus();
BRELIX_EXPORT uint32_t DRV_GetCounterOutputBuf();
BRELIX_EXPORT uint32_t DRV_AdvanceCounterOutputBuf();

// Single values
BRELIX_EXPORT uint32_t DRV_WriteAnalogOutput(uint32_t channel, uint16_t value);
BRELIX_EXPORT int32_t DRV_WriteDigitalOutput(uint32_t port, uint32_t value);
BRELIX_EXPORT uint32_t DRV_WriteCounterOutput(uint32_t channel, int32_t value);
BRELIX_EXPORT uint32_t DRV_ReadDigitalInput(uint32_t portAndFlag);
BRELIX_EXPORT uint32_t DRV_ReadCounterInput(uint32_t channel);

// Range texts
BRELIX_EXPORT const char* DRV_ExplainGainCode(uint32_t gainCode, uint32_t rangeEntry);
