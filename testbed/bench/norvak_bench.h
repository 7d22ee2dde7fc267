/* Control interface of the simulated bench (NorvakBench.dll), for tests and the host tool.
   Loading this module into a process makes the board libraries of that process reach the bench
   instead of the machine. All functions use the C calling convention (cdecl), are exported under
   these names and are safe to call from any thread. */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

enum NvBenchFamily { NVB_KODRA = 0, NVB_LUMET, NVB_FASKER, NVB_BENDO, NVB_TRIVEL, NVB_GOSTA, NVB_FAMILY_COUNT };

/* Whole machine */
void NvBench_Reset(void);                                    /* empty machine, virtual clock, routed ports */
int NvBench_LoadConfig(const char* iniPath, char* error, DWORD errorSize); /* 0 on success */

/* Time. Virtual: advanced by a quantum per port access, by sleeps and by these calls. */
void NvBench_SetRealTime(int realTime);
void NvBench_AdvanceNs(ULONGLONG ns);
ULONGLONG NvBench_NowNs(void);
void NvBench_SetPortQuantumNs(DWORD ns);
void NvBench_SetPerfFrequency(ULONGLONG hz);

/* Port access mode, taken by a library when it first touches hardware. */
enum NvBenchPortMode { NVB_PORTS_ROUTED = 0, NVB_PORTS_TRAPPED = 1 };
void NvBench_SetPortMode(int mode);
DWORD NvBench_TrappedAccessCount(void);

/* I/O space and its access log */
enum NvBenchDirection { NVB_READ = 0, NVB_WRITE = 1 };
typedef struct NvBenchAccess {
  DWORD sequence;
  DWORD threadId;
  WORD port;
  BYTE width;     /* 8, 16 or 32 */
  BYTE direction; /* NvBenchDirection */
  DWORD value;
} NvBenchAccess;
void NvBench_EnableLog(int enabled);
void NvBench_ClearLog(void);
DWORD NvBench_LogSize(void);
DWORD NvBench_ReadLog(DWORD first, NvBenchAccess* out, DWORD maxCount);
DWORD NvBench_PortRead(WORD port, int width); /* a test probe: not logged, advances no time */
/* Reads of a port by a library wait until it is released (NvBench_Reset releases every port). */
void NvBench_BlockPortReads(WORD port, int block);
void NvBench_PortWrite(WORD port, int width, DWORD value);

/* PCI configuration space: a function that only answers in configuration space */
int NvBench_AddPciFunction(BYTE bus, BYTE device, BYTE function, WORD vendorId, WORD deviceId);

/* Signals seen by an analog input */
enum NvBenchSignalKind { NVB_SIGNAL_PATTERN = 0, NVB_SIGNAL_DC, NVB_SIGNAL_SINE, NVB_SIGNAL_CODE };
typedef struct NvBenchSignal {
  int kind;          /* NvBenchSignalKind; PATTERN: channel << 7 | sequence & 0x7F */
  double volts;      /* DC level, sine offset */
  double amplitude;  /* sine */
  double frequency;  /* sine, Hz of bench time */
  WORD code;         /* CODE: the raw 12-bit value */
} NvBenchSignal;

/* Boards of the Kodra family (NV-104 / NV-105) */
typedef struct NvBenchKodraConfig {
  BYTE bus, device, function;
  WORD vendorId, deviceId;  /* 0: the family's own */
  WORD bars[4];             /* 0: assigned by the bench */
  DWORD fifoDepth;          /* 0: 1024 */
  int highGain;             /* board settings scale as codes 16..27 */
  WORD highBits;            /* ORed into every FIFO word */
} NvBenchKodraConfig;
int NvBench_AddKodraBoard(const NvBenchKodraConfig* config); /* board index, or -1 */
int NvBench_KodraBoardCount(void);
int NvBench_KodraGetBars(int board, WORD bars[4]);
int NvBench_KodraSetSignal(int board, int channel, const NvBenchSignal* signal);
WORD NvBench_KodraExpectedRaw(int board, int channel, WORD code); /* the DC/CODE raw value */
WORD NvBench_KodraReadDa(int board, int channel);
WORD NvBench_KodraReadDo(int board);
void NvBench_KodraSetDi(int board, WORD value);
void NvBench_KodraSetManualPacer(int board, int manual);
DWORD NvBench_KodraPacerTicks(int board, DWORD ticks); /* manual pacer: conversions done */
DWORD NvBench_KodraFifoLevel(int board);
WORD NvBench_KodraStatus(int board);                  /* status word, without side effects */
DWORD NvBench_KodraCommandLog(int board, WORD* out, DWORD maxCount); /* executed handshake commands */
DWORD NvBench_KodraDirectWordLog(int board, WORD* out, DWORD maxCount);
void NvBench_KodraSetTrigger(int board, int seen);
/* Priority of the thread that last touched the board (taken when the touching thread changes). */
int NvBench_KodraLastThreadPriority(int board);
enum NvBenchKodraFault {
  NVB_KODRA_HANDSHAKE_NEVER_SETS = 1,
  NVB_KODRA_HANDSHAKE_NEVER_CLEARS,
  NVB_KODRA_CONVERSION_NEVER_FINISHES,
  NVB_KODRA_FIFO_OVERFLOW_AT_SAMPLE, /* value: k, the k-th conversion (from 1) after the fault is set */
  NVB_KODRA_HANDSHAKE_DELAY,         /* value: status reads before the handshake bit changes */
  NVB_KODRA_CONVERSION_DELAY,        /* value: status reads before a conversion is in the FIFO */
  NVB_KODRA_SILENT,                  /* value 1: the board's ports do not answer */
  NVB_KODRA_CONVERSIONS_STOP_AFTER   /* value: k more conversions finish, then none */
};
void NvBench_KodraSetFault(int board, int fault, DWORD value);
/* Boards of the Lumet family (NV-102): the same model under device 0x5672 (deviceId 0), numbered
   with the Kodra boards, so every NvBench_Kodra* call above serves them too. */
int NvBench_AddLumetBoard(const NvBenchKodraConfig* config);

/* Device interfaces and the kernel device */
enum NvBenchInterfaceStep {
  NVB_FAIL_LIST = 1,   /* the class list cannot be had */
  NVB_FAIL_ENUMERATE,  /* member lookup fails */
  NVB_FAIL_DETAIL,     /* the detail read fails (the size query still answers) */
  NVB_FAIL_OPEN        /* the device path cannot be opened */
};
void NvBench_SetInterfaceCount(int family, DWORD instances);
void NvBench_SetInterfaceFault(int family, int step, int enabled);
void NvBench_SetTolvexPresent(int present);
void NvBench_FailNextHeapAllocs(DWORD count);
DWORD NvBench_OpenHandleCount(void);  /* bench handles open now (interfaces and tolvex) */
DWORD NvBench_OpenListCount(void);    /* class lists not yet destroyed */
DWORD NvBench_OpenCount(int family);  /* successful opens of a family's interfaces so far; NVB_FAMILY_COUNT: tolvex */
typedef struct NvBenchOpen {
  char path[128];
  DWORD access, share, disposition, attributes;
} NvBenchOpen;
int NvBench_LastOpen(NvBenchOpen* out); /* the last create-file call reaching the bench */

/* Kernel requests */
typedef struct NvBenchRequest {
  int family;
  DWORD instance;
  DWORD code;
  DWORD inSize, outSize;
} NvBenchRequest;
DWORD NvBench_RequestLogSize(void);
DWORD NvBench_ReadRequestLog(DWORD first, NvBenchRequest* out, DWORD maxCount);
void NvBench_SetRequestFault(int family, DWORD code, DWORD nthCall, int always); /* nthCall from 1 */
void NvBench_SetInstanceResources(int family, DWORD instance, DWORD base1, DWORD base2, DWORD irq);
void NvBench_SetKernelVersion(int family, DWORD version);
/* Interrupt acquisitions: samples arrive in acquisition order (a scan list: entry 0, 1, ... of each
   pass); the registered event is set when the full count is in (the count to take, or samples per
   entry times the list length); a read serves the first n samples, a scan list grouped by entry. */
DWORD NvBench_DeliverInterruptSamples(int family, DWORD instance, const WORD* samples, DWORD count);
typedef struct NvBenchInterrupt {
  DWORD event, samples, samplesPerEntry, listLength, collected;
  int started;
} NvBenchInterrupt;
int NvBench_InterruptState(int family, DWORD instance, NvBenchInterrupt* out);

/* Protocol violations: anything a library did that its platform would refuse */
DWORD NvBench_ViolationCount(void);
int NvBench_Violation(DWORD index, char* text, DWORD size);

/* Console lines written by the libraries */
DWORD NvBench_ConsoleLineCount(void);
int NvBench_ConsoleLine(DWORD index, char* text, DWORD size);

/* Threads started by the libraries */
void NvBench_HoldThreadStarts(int hold);
DWORD NvBench_ReleaseHeldThreads(void);

#ifdef __cplusplus
}
#endif
