// The single-value routines of the four PCI families on the fake library.
#include <gtest/gtest.h>

#include <string>

#include "analog_input_world.h"
#include "catalogue/library_names.h"

namespace hooks_test {
namespace {

struct PollingFamilyCase {
  const char* prefix;
  uint32_t library;
  AnalogInputHooks hooks;
  bool burst_family;  // Gosta: InitPolling only opens, a failed conversion gives 11
};

const PollingFamilyCase kPollingFamilies[] = {
    {"Kodra", kLibraryKodra, kKodraAnalogInput, false},
    {"Lumet", kLibraryLumet, kLumetAnalogInput, false},
    {"Morsk", kLibraryMorsk, kMorskAnalogInput, false},
    {"Gosta", kLibraryGosta, kGostaAnalogInput, true},
};

class PollingHooks : public ::testing::TestWithParam<PollingFamilyCase>, public AnalogInputWorld {
 protected:
  void SetUp() override { Build(GetParam().library); }
  void TearDown() override { Release(); }

  std::string Entry(const char* name) const { return std::string(GetParam().prefix) + "_" + name; }
  uint32_t ReadSingle(uint32_t dev, uint32_t chan, double* out) {
    return GetParam().hooks.read_single(R.get(), S.get(), chan, out, E(), H.get(), dev, C.get());
  }
  uint32_t ExecutePolling(uint32_t dev, uint32_t chan, double* out) {
    return GetParam().hooks.execute_polling(R.get(), S.get(), chan, out, E(), H.get(), dev, C.get());
  }
  std::vector<uint32_t> ConfigArgs() const {
    const FakeCall* call = g_fake.Last(Entry("SetChannelConfig"));
    return call != nullptr ? call->args : std::vector<uint32_t>{};
  }
};

TEST_P(PollingHooks, ReadSingleTakesTheHostsRangeOfTheChannel) {
  double value = 0;
  ASSERT_EQ(ReadSingle(1, 5, &value), kErrorNone);
  EXPECT_DOUBLE_EQ(value, 1.25);
  // Device 1's window starts at mask word 1: channel 5 is host channel 21.
  EXPECT_EQ(ConfigArgs(), (std::vector<uint32_t>{5, CodeOfRange(HostRange(21))}));
  EXPECT_EQ(g_fake.Names(), (std::vector<std::string>{Entry("ActiveBoard"), Entry("SetChannelConfig"),
                                                      Entry("AdPolling")}));
  EXPECT_EQ(g_fake.calls[0].args, std::vector<uint32_t>{1});
}

TEST_P(PollingHooks, ModuleRequestWinsOnlyForItsOwnDevice) {
  C->poll_state = static_cast<uint32_t>(PollingState::Requested);
  C->poll_channel = 9;
  C->poll_range = 4;
  double value = 0;
  C->poll_board = 1;
  ASSERT_EQ(ReadSingle(1, 5, &value), kErrorNone);
  EXPECT_EQ(ConfigArgs(), (std::vector<uint32_t>{9, CodeOfRange(4)}));
  ASSERT_EQ(ReadSingle(0, 5, &value), kErrorNone);  // another device reads its own channel
  EXPECT_EQ(ConfigArgs(), (std::vector<uint32_t>{5, CodeOfRange(HostRange(5))}));
  C->poll_state = static_cast<uint32_t>(PollingState::Answered);
  ASSERT_EQ(ReadSingle(1, 5, &value), kErrorNone);
  EXPECT_EQ(ConfigArgs(), (std::vector<uint32_t>{5, CodeOfRange(HostRange(21))}));
}

TEST_P(PollingHooks, ReadSingleResults) {
  struct Case {
    const char* failing;
    uint32_t kodra_result, gosta_result;
  };
  const Case cases[] = {
      {"ActiveBoard", kHardwareNotFound, kHardwareNotFound},
      {"SetChannelConfig", kErrorNone, kErrorNone},  // not tested
      {"AdPolling", kErrorNone, kHardwareNotFound},
  };
  for (const Case& c : cases) {
    g_fake = FakeLibrary{};
    g_fake.status[Entry(c.failing)] = 1;
    double value = -1;
    EXPECT_EQ(ReadSingle(0, 3, &value), GetParam().burst_family ? c.gosta_result : c.kodra_result)
        << c.failing;
  }
}

TEST_P(PollingHooks, OutsideIndexesReadNothing) {
  double value = -1;
  EXPECT_EQ(ReadSingle(0, 512, &value), kHardwareNotFound);  // past the host's channels
  H->ChannelGains[3].RangeIndex = 16;
  EXPECT_EQ(ReadSingle(0, 3, &value), kHardwareNotFound);
  S[0].ADRange = kInputRangeSets;
  EXPECT_EQ(ReadSingle(0, 4, &value), kHardwareNotFound);
  EXPECT_EQ(ExecutePolling(0, 4, &value), kHardwareNotFound);
  S[0].ADRange = kRangeSet;
  C->poll_state = static_cast<uint32_t>(PollingState::Requested);
  C->poll_board = 0;
  C->poll_range = 99;
  EXPECT_EQ(ReadSingle(0, 4, &value), kHardwareNotFound);
  EXPECT_EQ(ExecutePolling(0, 512, &value), kHardwareNotFound);
  EXPECT_TRUE(g_fake.calls.empty());
  EXPECT_EQ(value, -1);
}

TEST_P(PollingHooks, ExecutePollingTakesTheCollectionsRange) {
  C->range_index[1][1][2] = 6;  // board channel 18
  double value = 0;
  ASSERT_EQ(ExecutePolling(1, 18, &value), kErrorNone);
  EXPECT_EQ(ConfigArgs(), (std::vector<uint32_t>{18, CodeOfRange(6)}));
  EXPECT_DOUBLE_EQ(value, 1.25);
  for (const char* failing : {"ActiveBoard", "SetChannelConfig", "AdPolling"}) {
    g_fake = FakeLibrary{};
    g_fake.status[Entry(failing)] = 2;
    EXPECT_EQ(ExecutePolling(1, 18, &value), kHardwareNotFound) << failing;
  }
}

TEST_P(PollingHooks, InitAndDonePolling) {
  const AnalogInputHooks& h = GetParam().hooks;
  EXPECT_EQ(h.init_polling(R.get(), S.get(), E(), H.get(), 0, C.get()), kErrorNone);
  EXPECT_EQ(g_fake.Names(), std::vector<std::string>{Entry("DriverInit")});
  EXPECT_EQ(S[0].DriverInitialised, GetParam().burst_family ? 0u : 1u);
  S[0].DriverInitialised = 1;
  EXPECT_EQ(h.done_polling(R.get(), S.get(), E(), 0, C.get()), kErrorNone);
  EXPECT_EQ(S[0].DriverInitialised, GetParam().burst_family ? 1u : 0u);

  Release();
  Build(GetParam().library);
  g_fake.status[Entry("DriverInit")] = 1;
  EXPECT_EQ(h.init_polling(R.get(), S.get(), E(), H.get(), 0, C.get()), kHardwareNotFound);
  EXPECT_EQ(S[0].DriverInitialised, 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, PollingHooks, ::testing::ValuesIn(kPollingFamilies),
                         [](const auto& info) { return std::string(info.param.prefix); });

}  // namespace
}  // namespace hooks_test
