// The stand-in broker: get returns the last put whole, counts travel with their blocks, a copy
// is never torn by a concurrent put, and the test exports see what was put.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "broker/hardware_collections.h"
#include "pivlib_test_api.h"

namespace {

using namespace brelix;
using pivlib_test::EntryPoint;
using pivlib_test::Item;

class Broker : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = LoadLibraryA("Pivlib.dll");
    ASSERT_NE(library_, nullptr);
  }
  void SetUp() override {
    ASSERT_NE(library_, nullptr);
    Proc<PivlibTestResetFn>("PivlibTest_Reset")();
  }
  template <typename Fn>
  static Fn Proc(const char* name) {
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  static std::uint32_t Calls(EntryPoint entry, std::uint32_t mode) {
    return Proc<PivlibTestCallCountFn>("PivlibTest_CallCount")(
        static_cast<std::uint32_t>(entry), mode);
  }
  static HMODULE library_;
};
HMODULE Broker::library_ = nullptr;

template <typename Block>
void ExpectRoundTrip(const char* name, Item item) {
  auto transmit = reinterpret_cast<void(__cdecl*)(std::uint32_t, std::uint32_t*, Block*)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Pivlib.dll"), name)));
  ASSERT_NE(transmit, nullptr) << name;
  auto put = std::make_unique<Block>();
  auto got = std::make_unique<Block>();
  auto* bytes = reinterpret_cast<unsigned char*>(put.get());
  for (std::size_t i = 0; i < sizeof(Block); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  std::uint32_t count = 7;
  transmit(0, &count, put.get());
  std::uint32_t got_count = 0;
  std::memset(got.get(), 0xEE, sizeof(Block));
  transmit(1, &got_count, got.get());
  EXPECT_EQ(got_count, 7u) << name;
  EXPECT_EQ(std::memcmp(put.get(), got.get(), sizeof(Block)), 0) << name;

  // The test export sees the same, and a module's injected put is what the next get returns.
  auto read = reinterpret_cast<PivlibTestReadFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("Pivlib.dll"), "PivlibTest_Read")));
  auto write = reinterpret_cast<PivlibTestWriteFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("Pivlib.dll"), "PivlibTest_Write")));
  std::uint32_t peek_count = 0;
  ASSERT_EQ(read(static_cast<std::uint32_t>(item), got.get(), sizeof(Block), &peek_count), 1u);
  EXPECT_EQ(peek_count, 7u);
  EXPECT_EQ(std::memcmp(put.get(), got.get(), sizeof(Block)), 0);
  std::memset(put.get(), 0x5A, sizeof(Block));
  std::uint32_t module_count = 2;
  ASSERT_EQ(write(static_cast<std::uint32_t>(item), put.get(), sizeof(Block), &module_count), 1u);
  transmit(1, &got_count, got.get());
  EXPECT_EQ(got_count, 2u);
  EXPECT_EQ(std::memcmp(put.get(), got.get(), sizeof(Block)), 0);
  EXPECT_EQ(read(static_cast<std::uint32_t>(item), got.get(), sizeof(Block) - 1, nullptr), 0u)
      << "a wrong size is refused";
}

TEST_F(Broker, EveryBlockRoundTripsWholeWithItsCount) {
  ExpectRoundTrip<AiHardwareCollection>("Drv_TransmissionHWCollectionAI", Item::AnalogInput);
  ExpectRoundTrip<DiHardwareCollection>("Drv_TransmissionHWCollectionDI", Item::DigitalInput);
  ExpectRoundTrip<DoHardwareCollection>("Drv_TransmissionHWCollectionDO", Item::DigitalOutput);
  ExpectRoundTrip<AoHardwareCollection>("Drv_TransmissionHWCollectionAO", Item::AnalogOutput);
  ExpectRoundTrip<PrePostTriggerList>("Drv_MultiDrvPrePostTrigger", Item::PrePostTrigger);
  EXPECT_EQ(Calls(EntryPoint::TransmissionAI, 0), 1u);
  EXPECT_EQ(Calls(EntryPoint::TransmissionAI, 1), 2u);
  EXPECT_EQ(Calls(EntryPoint::TransmissionAI, pivlib_test::kAnyMode), 3u);
}

TEST_F(Broker, SmallItemsKeepTheLastPut) {
  auto read_ai = Proc<DrvReadPositionFn>("Drv_ReadPositionAI");
  auto read_di = Proc<DrvReadPositionFn>("Drv_ReadPositionDI");
  std::uint32_t positions[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  read_ai(0, positions);
  std::uint32_t got[10] = {};
  read_di(1, got);
  EXPECT_EQ(got[0], 0u) << "each direction has its own positions";
  read_ai(1, got);
  EXPECT_EQ(std::memcmp(got, positions, sizeof got), 0);

  auto poll = Proc<DrvMultiDrvPollingFn>("Drv_MultiDrvPolling");
  std::uint32_t board = 3, channel = 17, range[2] = {5, 0}, state = 1;
  double value = 0.0;
  poll(0, &board, &channel, range, nullptr, &state);  // a module passes no value
  std::uint32_t b = 0, c = 0, r[2] = {}, s = 0;
  double v = -1.0;
  poll(1, &b, &c, r, &v, &s);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(c, 17u);
  EXPECT_EQ(r[0], 5u);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(v, 0.0);
  value = 1.25;
  state = 2;
  poll(0, &board, &channel, range, &value, &state);
  pivlib_test::PollingAI stored{};
  ASSERT_EQ(Proc<PivlibTestReadFn>("PivlibTest_Read")(static_cast<std::uint32_t>(Item::PollingAI),
                                                      &stored, sizeof stored, nullptr),
            1u);
  EXPECT_EQ(stored.value, 1.25);
  EXPECT_EQ(stored.state, 2u);

  auto info = Proc<DrvInfoFromDrvToolkitFn>("Drv_InfoFromDrvToolkit");
  std::uint32_t running = 1, used = 1;
  info(0, &running, &used);
  pivlib_test::ToolkitInfo toolkit{};
  Proc<PivlibTestReadFn>("PivlibTest_Read")(static_cast<std::uint32_t>(Item::ToolkitInfo),
                                            &toolkit, sizeof toolkit, nullptr);
  EXPECT_EQ(toolkit.running, 1u);
  EXPECT_EQ(toolkit.channel_used, 1u);

  BrokerInfo version{};
  Proc<DrvInfoFn>("Drv_Info")(&version);
  EXPECT_EQ(version.version[sizeof version.version - 1], '\0');
  EXPECT_GT(std::strlen(version.version), 0u);
}

TEST_F(Broker, ConcurrentGetsNeverSeeATornRecord) {
  auto transmit = Proc<DrvTransmissionAiFn>("Drv_TransmissionHWCollectionAI");
  std::atomic<bool> stop{false};
  std::thread putter([&] {
    auto block = std::make_unique<AiHardwareCollection>();
    for (std::uint32_t k = 1; !stop.load(); ++k) {
      std::memset(block.get(), static_cast<int>(k & 0xFF), sizeof *block);
      std::uint32_t count = k & 0xFF;
      transmit(0, &count, block.get());
    }
  });
  auto got = std::make_unique<AiHardwareCollection>();
  const auto* bytes = reinterpret_cast<const unsigned char*>(got.get());
  std::uint32_t torn = 0;
  for (int i = 0; i < 300; ++i) {
    std::uint32_t count = 0;
    transmit(1, &count, got.get());
    for (std::size_t j = 1; j < sizeof *got; ++j)
      if (bytes[j] != bytes[0]) { ++torn; break; }
    if (count != 0 && count != bytes[0]) ++torn;
  }
  stop = true;
  putter.join();
  EXPECT_EQ(torn, 0u);
}

TEST_F(Broker, CallLogKeepsTheOrderAndMode) {
  std::uint32_t count = 0;
  PrePostTriggerList list{};
  Proc<DrvPrePostTriggerFn>("Drv_MultiDrvPrePostTrigger")(1, &count, &list);
  std::uint32_t changed = 1;
  Proc<DrvMasterSlavePosFn>("Drv_MasterSlavePos")(0, &changed);
  pivlib_test::LoggedCall log[4] = {};
  ASSERT_EQ(Proc<PivlibTestCallLogFn>("PivlibTest_CallLog")(log, 4), 2u);
  EXPECT_EQ(log[0].entry_point, static_cast<std::uint32_t>(EntryPoint::PrePostTrigger));
  EXPECT_EQ(log[0].mode, 1u);
  EXPECT_EQ(log[1].entry_point, static_cast<std::uint32_t>(EntryPoint::MasterSlavePos));
  EXPECT_EQ(log[1].mode, 0u);
}

TEST(BrokerVariants, IncompleteVariantLacksOneEntryPointAndAnnouncesItself) {
  HMODULE incomplete =
      LoadLibraryExA("pivlib_incomplete\\Pivlib.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(incomplete, nullptr);
  EXPECT_EQ(GetProcAddress(incomplete, "Drv_ReadPositionDO"), nullptr);
  EXPECT_NE(GetProcAddress(incomplete, "Drv_ReadPositionAO"), nullptr);
  FreeLibrary(incomplete);
  char text[8] = "";
  GetPrivateProfileStringA("General", "Pivlib-Interface", "", text, sizeof text, "Ovrin.INI");
  EXPECT_STREQ(text, "3");
}

}  // namespace
