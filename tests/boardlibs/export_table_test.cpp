// The names each board library exports, and the names it must not export, read from the export
// directory of the file the driver loads.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct ExportRow {
  const char* file;            // the name the driver loads
  const char* directoryName;   // the name in the export directory
  const char* prefix;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

// Kodra: the driver-open, selection, conversion, D/A, digital, counter, memory, version, test and
// raw port entry points, and the scans and acquisitions. Lumet: the same without FunC.
const std::vector<ExportRow>& Rows() {
  static const std::vector<ExportRow> rows = {
      {"Kodra_D.DLL",
       "Kodra.dll",
       "Kodra_",
       {"Kodra_GetDllVersion", "Kodra_GetDriverVersion", "Kodra_DriverInit", "Kodra_DriverClose",
        "Kodra_GetConfigAddressSpace", "Kodra_ActiveBoard", "Kodra_WhichBoardActive", "Kodra_Di", "Kodra_Do",
        "Kodra_Da", "Kodra_AdPolling", "Kodra_AdsPolling", "Kodra_AdsPacer", "Kodra_SetChannelConfig",
        "Kodra_SetCounter", "Kodra_ReadCounter", "Kodra_SetCounterA", "Kodra_ReadCounterA", "Kodra_MemoryStatus",
        "Kodra_AllocateMemory", "Kodra_FreeMemory", "Kodra_FloatSub2", "Kodra_ShortSub2", "Kodra_OutputWord",
        "Kodra_OutputByte", "Kodra_InputWord", "Kodra_InputByte", "Kodra_Card0_StartScan", "Kodra_Card0_ReadStatus",
        "Kodra_Card0_Stop", "Kodra_Card1_StartScan", "Kodra_Card1_ReadStatus", "Kodra_Card1_Stop", "Kodra_ClearScan",
        "Kodra_AddToScan", "Kodra_SaveScan", "Kodra_StartScan", "Kodra_WaitMagicScanFinish", "Kodra_ReadScanStatus",
        "Kodra_StopMagicScan", "Kodra_DelayUs", "Kodra_M_FUN_1", "Kodra_M_FUN_2", "Kodra_M_FUN_3", "Kodra_M_FUN_4",
        "Kodra_FunA_Start", "Kodra_FunA_ReadStatus", "Kodra_FunA_Stop", "Kodra_FunA_Get", "Kodra_FunB_Start",
        "Kodra_FunB_ReadStatus", "Kodra_FunB_Stop", "Kodra_FunB_Get", "Kodra_FunC_Start", "Kodra_FunC_ReadStatus",
        "Kodra_FunC_Stop", "Kodra_FunC_Get", "Kodra_StartScanPostTrg", "Kodra_StartScanPreTrg",
        "Kodra_StartScanMiddleTrg", "Kodra_StartScanPreTrgVerC", "Kodra_StartScanMiddleTrgVerC"},
       {"OpenDeviceInterface", "Kodra_OpenDeviceInterface", "ScanPciBoards", "WriteBoardCommand",
        "WritePciConfigAddress", "Kodra_Get_DLL_Version", "Kodra_FLOAT_SUB_2", "Kodra_SHORT_SUB_2",
        "Kodra_FloatSub", "Kodra_ShortSub", "FloatSub2", "ShortSub2", "DllMain", "NorvakBench_GetHardwareSeam"}},
      {"Lumet_D.DLL",
       "Lumet.dll",
       "Lumet_",
       {"Lumet_GetDllVersion", "Lumet_GetDriverVersion", "Lumet_DriverInit", "Lumet_DriverClose",
        "Lumet_GetConfigAddressSpace", "Lumet_ActiveBoard", "Lumet_WhichBoardActive", "Lumet_Di", "Lumet_Do",
        "Lumet_Da", "Lumet_AdPolling", "Lumet_AdsPolling", "Lumet_AdsPacer", "Lumet_SetChannelConfig",
        "Lumet_SetCounter", "Lumet_ReadCounter", "Lumet_SetCounterA", "Lumet_ReadCounterA", "Lumet_MemoryStatus",
        "Lumet_AllocateMemory", "Lumet_FreeMemory", "Lumet_FloatSub2", "Lumet_ShortSub2", "Lumet_OutputWord",
        "Lumet_OutputByte", "Lumet_InputWord", "Lumet_InputByte", "Lumet_Card0_StartScan", "Lumet_Card0_ReadStatus",
        "Lumet_Card0_Stop", "Lumet_Card1_StartScan", "Lumet_Card1_ReadStatus", "Lumet_Card1_Stop", "Lumet_ClearScan",
        "Lumet_AddToScan", "Lumet_SaveScan", "Lumet_StartScan", "Lumet_WaitMagicScanFinish", "Lumet_ReadScanStatus",
        "Lumet_StopMagicScan", "Lumet_DelayUs", "Lumet_M_FUN_1", "Lumet_M_FUN_2", "Lumet_M_FUN_3", "Lumet_M_FUN_4",
        "Lumet_FunA_Start", "Lumet_FunA_ReadStatus", "Lumet_FunA_Stop", "Lumet_FunA_Get", "Lumet_FunB_Start",
        "Lumet_FunB_ReadStatus", "Lumet_FunB_Stop", "Lumet_FunB_Get", "Lumet_StartScanPostTrg",
        "Lumet_StartScanPreTrg", "Lumet_StartScanMiddleTrg", "Lumet_StartScanPreTrgVerC",
        "Lumet_StartScanMiddleTrgVerC"},
       {"Lumet_FunC_Start", "Lumet_FunC_ReadStatus", "Lumet_FunC_Stop", "Lumet_FunC_Get", "Kodra_Di",
        "Kodra_AdsPacer", "OpenDeviceInterface", "DllMain", "NorvakBench_GetHardwareSeam"}},
  };
  return rows;
}

struct ExportDirectory {
  std::string name;
  std::set<std::string> names;
};

ExportDirectory ReadExports(HMODULE module) {
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  ExportDirectory directory;
  directory.name = reinterpret_cast<const char*>(base + exports->Name);
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    directory.names.insert(reinterpret_cast<const char*>(base + names[i]));
  return directory;
}

// Calls fn with DWORD arguments pushed right to left and returns how far the stack pointer moved
// over the call: 0 when the callee popped exactly its arguments.
int StackMovedByCall(void* fn, const DWORD* args, int count) {
  int moved;
  asm volatile(
      "movl %%esp, %%edi\n\t"
      "movl %[count], %%ecx\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "decl %%ecx\n\t"
      "pushl (%[args],%%ecx,4)\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%[fn]\n\t"
      "movl %%esp, %%eax\n\t"
      "subl %%edi, %%eax\n\t"
      "movl %%edi, %%esp\n\t"
      : "=&a"(moved)
      : [fn] "b"(fn), [args] "S"(args), [count] "m"(count)
      : "ecx", "edx", "edi", "memory", "cc");
  return moved;
}

TEST(ExportTableTest, EachLibraryExportsItsNamesPlainAndNoOthers) {
  for (const ExportRow& row : Rows()) {
    HMODULE module = LoadLibraryA(row.file);
    ASSERT_NE(module, nullptr) << row.file;
    ExportDirectory exports = ReadExports(module);
    EXPECT_EQ(exports.name, row.directoryName) << row.file;
    for (const char* name : row.present) {
      EXPECT_EQ(exports.names.count(name), 1u) << row.file << " lacks " << name;
      EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    }
    for (const char* name : row.absent) EXPECT_EQ(exports.names.count(name), 0u) << row.file << " exports " << name;
    for (const std::string& name : exports.names) {
      EXPECT_EQ(name.rfind(row.prefix, 0), 0u) << row.file << " exports " << name;
      EXPECT_EQ(name.find('@'), std::string::npos) << row.file << " exports the decorated " << name;
    }
    EXPECT_EQ(exports.names.size(), row.present.size()) << row.file;
    FreeLibrary(module);
  }
}

TEST(ExportTableTest, EntryPointsPopTheirOwnArguments) {
  struct Call {
    const char* name;
    std::vector<DWORD> args;
  };
  // Calls that touch no port before a driver initialisation.
  const Call calls[] = {
      {"Kodra_GetDllVersion", {}},     {"Kodra_WhichBoardActive", {}}, {"Kodra_ActiveBoard", {200}},
      {"Kodra_ShortSub2", {3, 5}},     {"Kodra_Da", {0, 7}},          {"Kodra_ReadCounterA", {1, 2}},
      {"Kodra_SetCounterA", {0, 2, 9}},
  };
  HMODULE module = LoadLibraryA("Kodra_D.DLL");
  ASSERT_NE(module, nullptr);
  for (const Call& call : calls) {
    void* fn = reinterpret_cast<void*>(GetProcAddress(module, call.name));
    ASSERT_NE(fn, nullptr) << call.name;
    EXPECT_EQ(StackMovedByCall(fn, call.args.data(), int(call.args.size())), 0) << call.name;
  }
  FreeLibrary(module);
}

}  // namespace
