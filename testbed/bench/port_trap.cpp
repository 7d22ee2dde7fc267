// Emulation of the in/out instructions: outside a kernel they raise a privileged-instruction fault,
// which this handler answers from the bench's I/O space before resuming after the instruction.
#include "bench_machine.h"

namespace bench {
namespace {

PVOID trapHandle = nullptr;

struct PortInstruction {
  bool write;
  int width;
  WORD port;
  DWORD length;
};

bool Decode(const BYTE* code, DWORD edx, PortInstruction& out) {
  DWORD length = 0;
  bool operandPrefix = false;
  if (code[0] == 0x66) {
    operandPrefix = true;
    length = 1;
  }
  BYTE op = code[length++];
  bool immediate = op >= 0xE4 && op <= 0xE7;
  if (!immediate && (op < 0xEC || op > 0xEF)) return false;
  out.write = (op & 0x02) != 0;
  out.width = (op & 0x01) == 0 ? 8 : operandPrefix ? 16 : 32;
  out.port = immediate ? code[length++] : WORD(edx);
  out.length = length;
  return true;
}

LONG CALLBACK TrapPortInstruction(EXCEPTION_POINTERS* info) {
  DWORD code = info->ExceptionRecord->ExceptionCode;
  if (code != STATUS_PRIVILEGED_INSTRUCTION && code != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
  CONTEXT* context = info->ContextRecord;
  PortInstruction instruction;
  if (!Decode(reinterpret_cast<const BYTE*>(context->Eip), context->Edx, instruction)) return EXCEPTION_CONTINUE_SEARCH;
  Machine& m = TheMachine();
  DWORD mask = AllOnes(instruction.width);
  if (instruction.write) {
    m.Access(instruction.port, instruction.width, true, context->Eax & mask);
  } else {
    DWORD value = m.Access(instruction.port, instruction.width, false, 0);
    context->Eax = (context->Eax & ~mask) | (value & mask);
  }
  {
    Guard guard(m.lock);
    ++m.trappedAccesses;
  }
  context->Eip += instruction.length;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallPortTrap(bool install) {
  if (install && trapHandle == nullptr) trapHandle = AddVectoredExceptionHandler(1, TrapPortInstruction);
  if (!install && trapHandle != nullptr) {
    RemoveVectoredExceptionHandler(trapHandle);
    trapHandle = nullptr;
  }
}

}  // namespace bench
