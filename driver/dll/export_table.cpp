// The 35 entry points by address. The exports live in the static core library; naming them here
// links each one into the DLL (a .def entry alone pulls nothing from a library).
#include "core/exports.h"

namespace {

[[gnu::used]] const void* const kEntryPoints[] = {
    reinterpret_cast<const void*>(&DRV_InitDevice),
    reinterpret_cast<const void*>(&DRV_KillDevice),
    reinterpret_cast<const void*>(&DRV_ShowDialog),
    reinterpret_cast<const void*>(&DRV_GetHardwareDescription),
    reinterpret_cast<const void*>(&DRV_NewWorksheet),
    reinterpret_cast<const void*>(&DRV_LoadWorksheet),
    reinterpret_cast<const void*>(&DRV_SaveWorksheet),
    reinterpret_cast<const void*>(&DRV_SetScanList),
    reinterpret_cast<const void*>(&DRV_TestStruct),
    reinterpret_cast<const void*>(&DRV_StartMeas),
    reinterpret_cast<const void*>(&DRV_StopMeas),
    reinterpret_cast<const void*>(&DRV_ShowError),
    reinterpret_cast<const void*>(&DRV_GetMeasInfoEx),
    reinterpret_cast<const void*>(&DRV_SetInputBufferSize),
    reinterpret_cast<const void*>(&DRV_GetInputBufStatus),
    reinterpret_cast<const void*>(&DRV_GetInputBuf),
    reinterpret_cast<const void*>(&DRV_AdvanceInputBuf),
    reinterpret_cast<const void*>(&DRV_SetAnalogOutputBufferMode),
    reinterpret_cast<const void*>(&DRV_GetAnalogOutputStatus),
    reinterpret_cast<const void*>(&DRV_GetAnalogOutputBuf),
    reinterpret_cast<const void*>(&DRV_AdvanceAnalogOutputBuf),
    reinterpret_cast<const void*>(&DRV_SetDigitalOutputBufferMode),
    reinterpret_cast<const void*>(&DRV_GetDigitalOutputStatus),
    reinterpret_cast<const void*>(&DRV_GetDigitalOutputBuf),
    reinterpret_cast<const void*>(&DRV_AdvanceDigitalOutputBuf),
    reinterpret_cast<const void*>(&DRV_SetCounterOutputBufferMode),
    reinterpret_cast<const void*>(&DRV_GetCounterOutputStatus),
    reinterpret_cast<const void*>(&DRV_GetCounterOutputBuf),
    reinterpret_cast<const void*>(&DRV_AdvanceCounterOutputBuf),
    reinterpret_cast<const void*>(&DRV_WriteAnalogOutput),
    reinterpret_cast<const void*>(&DRV_WriteDigitalOutput),
    reinterpret_cast<const void*>(&DRV_WriteCounterOutput),
    reinterpret_cast<const void*>(&DRV_ReadDigitalInput),
    reinterpret_cast<const void*>(&DRV_ReadCounterInput),
    reinterpret_cast<const void*>(&DRV_ExplainGainCode),
};
static_assert(sizeof(kEntryPoints) / sizeof(kEntryPoints[0]) == 35, "every entry point");

}  // namespace
