// One recording board library. Every entry point is a small thunk that hands its name and its
// arguments to RecordingHandleCall, which logs the call, answers from the script and tells the
// thunk how many argument bytes to pop (the entry points are callee-pops).
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "binding/entry_point_list.h"
#include "entry_arity.h"
#include "recording_control.h"

namespace {

otherlibs::RecordingControl* Control() {
  static otherlibs::RecordingControl* control = [] {
    char name[64];
    otherlibs::ControlMappingName(name, sizeof(name), GetCurrentProcessId());
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (mapping == nullptr) return static_cast<otherlibs::RecordingControl*>(nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(otherlibs::RecordingControl));
    CloseHandle(mapping);
    auto* block = static_cast<otherlibs::RecordingControl*>(view);
    return block != nullptr && block->magic == otherlibs::kControlMagic ? block : nullptr;
  }();
  return control;
}

}  // namespace

// Returns the status in the low half and the argument bytes to pop in the high half.
extern "C" uint64_t __cdecl RecordingHandleCall(const char* member, const uint32_t* args) {
  otherlibs::RecordingControl* control = Control();
  otherlibs::EntryShape shape =
      otherlibs::ShapeOf(member, control != nullptr && control->plug_and_play != 0);
  uint16_t status = 0;
  if (control != nullptr) {
    LONG slot = InterlockedIncrement(&control->call_count) - 1;
    if (slot >= 0 && static_cast<uint32_t>(slot) < otherlibs::kMaxCalls) {
      otherlibs::RecordedCall& call = control->calls[slot];
      std::strncpy(call.member, member, otherlibs::kNameLength - 1);
      call.arg_count = shape.arity;
      for (uint32_t i = 0; i < shape.arity && i < otherlibs::kMaxArgs; ++i) call.args[i] = args[i];
    }
    for (uint32_t i = 0; i < control->script_count && i < otherlibs::kMaxScripts; ++i) {
      const otherlibs::ScriptedAnswer& answer = control->scripts[i];
      if (std::strcmp(answer.member, member) != 0) continue;
      status = answer.status;
      if (shape.out_arg != 0 && shape.out_arg <= shape.arity && args[shape.out_arg - 1] != 0) {
        void* out = reinterpret_cast<void*>(static_cast<uintptr_t>(args[shape.out_arg - 1]));
        if (shape.out_width == 2) {
          *static_cast<uint16_t*>(out) = static_cast<uint16_t>(answer.out_value);
        } else {
          *static_cast<uint32_t*>(out) = answer.out_value;
        }
      }
      break;
    }
  }
  return (static_cast<uint64_t>(shape.arity * 4) << 32) | status;
}

// Thunk: [esp] = member name, [esp+4] = return address, arguments above.
asm(".text\n"
    "_RecordingThunk:\n"
    "  leal 8(%esp), %eax\n"
    "  pushl %eax\n"
    "  pushl 4(%esp)\n"
    "  call _RecordingHandleCall\n"
    "  addl $8, %esp\n"
    "  movl 4(%esp), %ecx\n"
    "  leal 8(%esp,%edx), %esp\n"
    "  jmp *%ecx\n");

#define RECORDING_ENTRY(library, member, name, variant, required)            \
  extern "C" const char RecordingName_##member[] = #member;                  \
  asm(".text\n.globl _Rec_" #member "\n_Rec_" #member ":\n"                  \
      "  pushl $_RecordingName_" #member "\n  jmp _RecordingThunk\n");
BRELIX_BOARD_ENTRY_POINTS(RECORDING_ENTRY)
// The entry exported under one name for both sets of a two-set DriverInit.
RECORDING_ENTRY(13, Vemlo_DriverInit, "Vemlo_DriverInit", Both, 1)
RECORDING_ENTRY(14, Yarrel_DriverInit, "Yarrel_DriverInit", Both, 1)
#undef RECORDING_ENTRY

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
