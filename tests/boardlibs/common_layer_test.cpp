// The pieces every board library compiles in, on the bench: the device-interface opener with its
// console lines, the kernel device, PCI configuration access, kernel requests and the clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "device_interface.h"
#include "family_interfaces.h"
#include "hardware_access.h"
#include "kernel_device.h"
#include "kernel_request.h"
#include "kodra_library.h"
#include "pci_config.h"

namespace {

std::string ConsoleLines() {
  std::string text;
  char line[256];
  for (DWORD i = 0; i < NvBench_ConsoleLineCount(); ++i)
    if (NvBench_ConsoleLine(i, line, sizeof line)) text += std::string(line) + "|";
  return text;
}

class CommonLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { NvBench_Reset(); }
  void TearDown() override { EXPECT_EQ(NvBench_OpenListCount(), 0u); }
};

TEST_F(CommonLayerTest, HardwareIsTheBenchWhenItIsLoaded) { EXPECT_TRUE(boardlib::HardwareIsBench()); }

TEST_F(CommonLayerTest, OpenDeviceInterfaceFailsAtEachStepAsDescribed) {
  const char* const kNoList = "No HDEVINFO available for this GUID|";
  const char* const kNoMember = "No SP_INTERFACE_DEVICE_DATA available for this GUID instance|";
  struct Case {
    const char* name;
    void (*arrange)();
    const GUID* guid;
    DWORD instance;
    const char* console;
  };
  const GUID kUnknown = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  const Case cases[] = {
      {"list unavailable", [] { NvBench_SetInterfaceFault(NVB_FASKER, NVB_FAIL_LIST, 1); }, &boardlib::kFaskerInterface,
       0, kNoList},
      {"empty class", [] {}, &boardlib::kFaskerInterface, 0, kNoMember},
      {"unknown class", [] {}, &kUnknown, 0, kNoMember},
      {"instance beyond the last", [] { NvBench_SetInterfaceCount(NVB_FASKER, 2); }, &boardlib::kFaskerInterface, 2,
       kNoMember},
      {"member lookup fails", [] {
         NvBench_SetInterfaceCount(NVB_FASKER, 2);
         NvBench_SetInterfaceFault(NVB_FASKER, NVB_FAIL_ENUMERATE, 1);
       }, &boardlib::kFaskerInterface, 0, kNoMember},
      {"detail block not allocated", [] {
         NvBench_SetInterfaceCount(NVB_FASKER, 2);
         NvBench_FailNextHeapAllocs(1);
       }, &boardlib::kFaskerInterface, 1, ""},
      {"detail read fails", [] {
         NvBench_SetInterfaceCount(NVB_FASKER, 2);
         NvBench_SetInterfaceFault(NVB_FASKER, NVB_FAIL_DETAIL, 1);
       }, &boardlib::kFaskerInterface, 1, ""},
      {"path cannot be opened", [] {
         NvBench_SetInterfaceCount(NVB_FASKER, 2);
         NvBench_SetInterfaceFault(NVB_FASKER, NVB_FAIL_OPEN, 1);
       }, &boardlib::kFaskerInterface, 1, ""},
  };
  for (const Case& c : cases) {
    NvBench_Reset();
    c.arrange();
    EXPECT_EQ(boardlib::OpenDeviceInterface(c.guid, c.instance), nullptr) << c.name;
    EXPECT_EQ(ConsoleLines(), c.console) << c.name;
    EXPECT_EQ(NvBench_OpenListCount(), 0u) << c.name;
    EXPECT_EQ(NvBench_OpenHandleCount(), 0u) << c.name;
    EXPECT_EQ(NvBench_ViolationCount(), 0u) << c.name << ": " << Violations();
  }
}

TEST_F(CommonLayerTest, OpenDeviceInterfaceOpensTheInstancePathReadWriteShared) {
  NvBench_SetInterfaceCount(NVB_GOSTA, 3);
  HANDLE device = boardlib::OpenDeviceInterface(&boardlib::kGostaInterface, 2);
  ASSERT_NE(device, nullptr);
  NvBenchOpen open{};
  ASSERT_TRUE(NvBench_LastOpen(&open));
  EXPECT_STREQ(open.path, "\\\\?\\norvakbench#gosta#2");
  EXPECT_EQ(open.access, DWORD(GENERIC_READ | GENERIC_WRITE));
  EXPECT_EQ(open.share, DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(open.disposition, DWORD(OPEN_EXISTING));
  EXPECT_EQ(open.attributes, DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ConsoleLines(), "");
  EXPECT_EQ(NvBench_OpenHandleCount(), 1u);
  boardlib::CloseHeldHandle(device);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(NvBench_OpenHandleCount(), 0u);
  EXPECT_EQ(NvBench_ViolationCount(), 0u) << Violations();
}

TEST_F(CommonLayerTest, KernelDeviceOpensForReadingUnsharedAndMoreThanOnce) {
  HANDLE first = boardlib::OpenKernelDevice();
  HANDLE second = boardlib::OpenKernelDevice();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  NvBenchOpen open{};
  ASSERT_TRUE(NvBench_LastOpen(&open));
  EXPECT_STREQ(open.path, "\\\\.\\tolvex");
  EXPECT_EQ(open.access, DWORD(GENERIC_READ));
  EXPECT_EQ(open.share, 0u);
  boardlib::CloseHeldHandle(first);
  boardlib::CloseHeldHandle(second);
  NvBench_SetTolvexPresent(0);
  EXPECT_EQ(boardlib::OpenKernelDevice(), nullptr);
  EXPECT_EQ(NvBench_OpenHandleCount(), 0u);
}

TEST_F(CommonLayerTest, PciConfigurationMechanismOne) {
  struct Address {
    BYTE bus, device, function, reg;
    DWORD word;
  };
  for (const Address& a : {Address{3, 17, 0, 5, 0x80038814u}, Address{0, 0, 0, 0, 0x80000000u},
                           Address{9, 31, 7, 63, 0x8009FFFCu}, Address{255, 1, 2, 8, 0x80FF0A20u}})
    EXPECT_EQ(boardlib::PciConfigAddress(a.bus, a.device, a.function, a.reg), a.word);

  NvBenchKodraConfig board{};
  board.bus = 3;
  board.device = 17;
  board.bars[1] = 0xE120;
  ASSERT_EQ(NvBench_AddKodraBoard(&board), 0);
  NvBench_ClearLog();
  boardlib::WritePciConfigAddress(3, 17, 0, 0);
  EXPECT_EQ(boardlib::ReadPciConfigLowWord(), 0x1234);
  EXPECT_EQ(boardlib::ReadPciConfigHighWord(), 0x5678);
  boardlib::WritePciConfigAddress(3, 17, 0, 6);
  WORD low = 0, high = 0;
  boardlib::ReadPciConfigDword(&low, &high);
  EXPECT_EQ(low, 0xE121);  // an I/O range: bit 0 set
  EXPECT_EQ(high, 0);
  std::vector<Access> expected = {{'W', 0xCF8, 32, 0x80038800u}, {'R', 0xCFC, 16, 0x1234}, {'R', 0xCFE, 16, 0x5678},
                                  {'W', 0xCF8, 32, 0x80038818u}, {'R', 0xCFC, 32, 0xE121}};
  std::vector<Access> got = Simplify(AccessLog());
  EXPECT_EQ(got, expected) << Describe(got);

  boardlib::WritePciConfigAddress(3, 18, 0, 0);  // nothing there
  EXPECT_EQ(boardlib::ReadPciConfigLowWord(), 0xFFFF);
  EXPECT_EQ(boardlib::ReadPciConfigHighWord(), 0xFFFF);
}

TEST_F(CommonLayerTest, RequestCodesFollowTheBufferedLayout) {
  for (DWORD function = 0x800; function <= 0x813; ++function)
    EXPECT_EQ(boardlib::RequestCode(function), 0x222000u + (function - 0x800) * 4) << std::hex << function;
}

TEST_F(CommonLayerTest, KernelSideAnswersRequestsOfTheirExactSizeOnly) {
  NvBench_SetInterfaceCount(NVB_FASKER, 3);
  NvBench_SetInstanceResources(NVB_FASKER, 1, 0x2A0, 0, 0);
  NvBench_SetInstanceResources(NVB_GOSTA, 0, 0xE800, 0xEC00, 11);
  NvBench_SetInterfaceCount(NVB_GOSTA, 1);
  HANDLE fasker = boardlib::OpenDeviceInterface(&boardlib::kFaskerInterface, 1);
  HANDLE gosta = boardlib::OpenDeviceInterface(&boardlib::kGostaInterface, 0);
  ASSERT_NE(fasker, nullptr);
  ASSERT_NE(gosta, nullptr);

  WORD count = 0;
  ASSERT_TRUE(boardlib::SendRequest(fasker, 0x222020, nullptr, 0, &count, 2));
  EXPECT_EQ(count, 3);
  WORD base[2] = {};
  ASSERT_TRUE(boardlib::SendRequest(fasker, 0x222024, nullptr, 0, base, 4));
  EXPECT_EQ(base[0], 0x2A0);
  DWORD resources[3] = {};
  ASSERT_TRUE(boardlib::SendRequest(gosta, 0x222024, nullptr, 0, resources, 12));
  EXPECT_EQ(resources[0], 0xE800u);
  EXPECT_EQ(resources[1], 0xEC00u);
  EXPECT_EQ(resources[2], 11u);
  DWORD samples = 4;
  WORD buffer[5] = {9, 9, 9, 9, 0x7777};
  ASSERT_TRUE(boardlib::SendRequest(fasker, 0x222040, &samples, 4, buffer, 8));
  EXPECT_EQ(buffer[4], 0x7777);  // nothing written past the output size
  EXPECT_EQ(NvBench_ViolationCount(), 0u) << Violations();

  // A size off by one, an unknown code and a request to the kernel device all fail and are reported.
  DWORD wide = 0;
  EXPECT_FALSE(boardlib::SendRequest(fasker, 0x222020, nullptr, 0, &wide, 4));
  EXPECT_FALSE(boardlib::SendRequest(fasker, 0x222050, nullptr, 0, nullptr, 0));
  HANDLE tolvex = boardlib::OpenKernelDevice();
  EXPECT_FALSE(boardlib::SendRequest(tolvex, 0x222020, nullptr, 0, &count, 2));
  EXPECT_EQ(NvBench_ViolationCount(), 3u);

  // An injected failure on the second call of a code.
  NvBench_SetRequestFault(NVB_FASKER, 0x222028, 2, 0);
  WORD version = 0;
  EXPECT_TRUE(boardlib::SendRequest(fasker, 0x222028, nullptr, 0, &version, 2));
  EXPECT_FALSE(boardlib::SendRequest(fasker, 0x222028, nullptr, 0, &version, 2));
  EXPECT_TRUE(boardlib::SendRequest(fasker, 0x222028, nullptr, 0, &version, 2));

  NvBenchRequest first{};
  ASSERT_EQ(NvBench_ReadRequestLog(0, &first, 1), 1u);
  EXPECT_EQ(first.family, NVB_FASKER);
  EXPECT_EQ(first.instance, 1u);
  EXPECT_EQ(first.code, 0x222020u);
  EXPECT_EQ(first.outSize, 2u);
  boardlib::CloseHeldHandle(fasker);
  boardlib::CloseHeldHandle(gosta);
  boardlib::CloseHeldHandle(tolvex);
}

TEST_F(CommonLayerTest, InterruptAcquisitionCollectsSignalsAndServesItsSamples) {
  NvBench_SetInterfaceCount(NVB_BENDO, 1);
  HANDLE bendo = boardlib::OpenDeviceInterface(&boardlib::kBendoInterface, 0);
  ASSERT_NE(bendo, nullptr);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD eventValue = DWORD(reinterpret_cast<UINT_PTR>(event)), samples = 4;
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x22202C, &eventValue, 4, nullptr, 0));
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222030, &samples, 4, nullptr, 0));
  const WORD early[] = {1};
  EXPECT_EQ(NvBench_DeliverInterruptSamples(NVB_BENDO, 0, early, 1), 0u);  // not started yet
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x22203C, nullptr, 0, nullptr, 0));
  const WORD acquired[] = {0x101, 0x102, 0x103, 0x104, 0x105};
  EXPECT_EQ(NvBench_DeliverInterruptSamples(NVB_BENDO, 0, acquired, 3), 3u);
  EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(NvBench_DeliverInterruptSamples(NVB_BENDO, 0, acquired + 3, 2), 1u);  // the count is full
  EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
  DWORD taken = 0, wanted = 3;
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222038, nullptr, 0, &taken, 4));
  EXPECT_EQ(taken, 4u);
  WORD read[3] = {};
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222040, &wanted, 4, read, 6));
  EXPECT_EQ(read[0], 0x101);
  EXPECT_EQ(read[2], 0x103);
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222034, nullptr, 0, nullptr, 0));
  NvBenchInterrupt state{};
  ASSERT_TRUE(NvBench_InterruptState(NVB_BENDO, 0, &state));
  EXPECT_EQ(state.collected, 0u);
  EXPECT_EQ(state.started, 0);

  // A scan list of three entries, two samples each, served grouped by entry.
  ResetEvent(event);
  DWORD perEntry = 2;
  BYTE channels[3] = {5, 6, 7}, gains[3] = {0, 1, 2};
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x22202C, &eventValue, 4, nullptr, 0));
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222044, &perEntry, 4, nullptr, 0));
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222048, channels, 3, nullptr, 0));
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x22204C, gains, 3, nullptr, 0));
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x22203C, nullptr, 0, nullptr, 0));
  const WORD passes[] = {0xA0, 0xB0, 0xC0, 0xA1, 0xB1, 0xC1};
  EXPECT_EQ(NvBench_DeliverInterruptSamples(NVB_BENDO, 0, passes, 6), 6u);
  EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
  WORD grouped[6] = {};
  wanted = 6;
  ASSERT_TRUE(boardlib::SendRequest(bendo, 0x222040, &wanted, 4, grouped, 12));
  const WORD expected[] = {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1};
  EXPECT_TRUE(std::equal(grouped, grouped + 6, expected));
  EXPECT_EQ(NvBench_ViolationCount(), 0u) << Violations();
  CloseHandle(event);
  boardlib::CloseHeldHandle(bendo);
}

TEST_F(CommonLayerTest, ClocksAndSleepsFollowTheVirtualClock) {
  const HardwareSeam& hw = boardlib::Hardware();
  NvBench_SetPerfFrequency(33400000);
  DWORD ticks = boardlib::TickCount();
  NvBench_AdvanceNs(5000000);
  EXPECT_EQ(boardlib::TickCount(), ticks + 5);
  boardlib::SleepMs(1500);  // virtual: returns at once
  EXPECT_EQ(boardlib::TickCount(), ticks + 1505);
  LARGE_INTEGER frequency{}, count{};
  hw.queryPerformanceFrequency(&frequency);
  hw.queryPerformanceCounter(&count);
  EXPECT_EQ(frequency.QuadPart, 33400000);
  EXPECT_EQ(count.QuadPart, LONGLONG(NvBench_NowNs() / 1000 * 334 / 10));
}

DWORD WINAPI MarkStarted(LPVOID flag) {
  static_cast<volatile LONG*>(flag)[0] = 1;
  return 0;
}

TEST_F(CommonLayerTest, ThreadStartsCanBeHeldBack) {
  volatile LONG started = 0;
  NvBench_HoldThreadStarts(1);
  HANDLE thread = boardlib::Hardware().createThread(nullptr, 0, MarkStarted, const_cast<LONG*>(&started), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 200), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(NvBench_ReleaseHeldThreads(), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), DWORD(WAIT_OBJECT_0));
  EXPECT_EQ(started, 1);
  CloseHandle(thread);
}

}  // namespace
