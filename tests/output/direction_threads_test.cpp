// The direction threads against recording multi-speed routines and the stand-in broker. Every
// wait is for a condition, with a generous deadline.
#include <windows.h>

#include <cmath>
#include <functional>
#include <vector>

#include "broker/broker_binding.h"
#include "broker/broker_calls.h"
#include "broker/meas_status.h"
#include "broker_fixture.h"
#include "core/exports.h"
#include "core/pending.h"
#include "engine/direction_threads.h"
#include "engine/engine_state.h"
#include "engine/simulated_signals.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using namespace brelix;
using broker_test::BrokerCalls;
using pivlib_test::EntryPoint;

std::atomic<uint32_t>& DigitalInputThreadAlive = ThreadAlive[kEngineDI];
std::atomic<uint32_t>& AnalogOutputThreadAlive = ThreadAlive[kEngineAO];
std::atomic<uint32_t>& DigitalOutputThreadAlive = ThreadAlive[kEngineDO];

constexpr uint32_t kGet = 1;
constexpr uint32_t kPut = 0;

bool WaitFor(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > 20000) return false;
    Sleep(1);
  }
  return true;
}

// What the multi-speed routines were asked, counted per slot (routines run on the threads).
std::atomic<uint32_t> SlotCount[kRoutineSlotCount];
std::atomic<uint32_t> PrepareResult{0};
std::atomic<uint32_t> RawBlockCalls{0};
uint32_t RawValues[6] = {10, 11, 12, 13, 14, 15};

uint32_t PrepareDi(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
                   DiHardwareCollection*) {
  ++SlotCount[RoutineSlot::Prepare_DigitalInput_MultiSpeed];
  // Ready once; afterwards no new data, so the ring holds exactly one delivery.
  return RawBlockCalls.load() == 0 ? PrepareResult.load() : 1;
}

uint32_t ExecuteDi(BoardDescription*, DeviceSettings* s, ErrorReport*, HostDeviceInfo*, uint32_t d,
                   DiHardwareCollection*) {
  ++SlotCount[RoutineSlot::Execute_DigitalInput_MultiSpeed];
  ++RawBlockCalls;
  s[d].RawDIBlock = RawValues;
  s[d].RawDISampleCount = 6;
  return 0;
}

template <uint32_t Slot, class Collection>
uint32_t OutputRoutine(BoardDescription*, DeviceSettings*, ErrorReport*, HostDeviceInfo*, uint32_t,
                       Collection*) {
  ++SlotCount[Slot];
  return Slot == RoutineSlot::Prepare_AnalogOutput_MultiSpeed1 ? PrepareResult.load() : 0;
}

class DirectionThreadTest : public OutputTest {
 protected:
  static void SetUpTestSuite() { BindMultiSpeedLibrary(); }
  static void TearDownTestSuite() { ReleaseMultiSpeedLibrary(); }

  void SetUp() override {
    OutputTest::SetUp();
    ASSERT_TRUE(BrokerUsable());
    broker_test::ResetBroker();
    for (auto& count : SlotCount) count = 0;
    PrepareResult = 0;
    RawBlockCalls = 0;
    std::memset(&DigitalInputCollection, 0, sizeof DigitalInputCollection);
    std::memset(&AnalogOutputCollection, 0, sizeof AnalogOutputCollection);
    std::memset(&DigitalOutputCollection, 0, sizeof DigitalOutputCollection);
    ResetDirectionThreadState();
    ResetSimulatedSignals();
    EngineStatusWord = kStatusMeasuring;
    MeasurementRunning = 1;
  }
  void TearDown() override {
    MeasurementRunning = 0;
    WaitForDirectionThreads();
    OutputTest::TearDown();
  }
  ThreadSettingsBlock& Threads() { return Settings(0).ThreadSettings; }

  // Device 0 with multi-speed digital input: blocks of 4 values in a ring of depth 2.
  void DigitalInputDevice() {
    AddDevice(0, 1, 0, 0, 0);
    Board(0).Routines.Prepare_DigitalInput_MultiSpeed = PrepareDi;
    Board(0).Routines.Execute_DigitalInput_MultiSpeed = ExecuteDi;
    Configure();
    broker_test::ResetBroker();  // forget the hand-over of the information fill
    Settings(0).MultiSpeedDIChannels = 1;
    DiHardwareCollection& c = DigitalInputCollection;
    c.block_size[0] = 4;
    c.ring_length[0] = 2;
    blocks_.assign(4, std::vector<double>(4, -1.0));
    for (uint32_t b = 0; b < 4; ++b)
      c.block_ring[0][b] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blocks_[b].data()));
    Threads().DI.MMIThread = 1;
  }
  void StopAndWait() {
    MeasurementRunning = 0;
    WaitForDirectionThreads();
    EXPECT_EQ(DigitalInputThreadAlive.load() | AnalogOutputThreadAlive.load() |
                  DigitalOutputThreadAlive.load(),
              0u);
  }

  std::vector<std::vector<double>> blocks_;
};

TEST_F(DirectionThreadTest, DigitalInputBlocksGoIntoTheRingAndToTheBroker) {
  DigitalInputDevice();
  uint32_t positions[kCollectionBoards] = {2};  // the reader waits at block 2
  ASSERT_TRUE(broker_test::WriteBroker(pivlib_test::Item::ReadPositionsDI, positions));
  Threads().DI.BufferOverruns = 0;
  Threads().DI.ThreadSleep = 0;
  LaunchDirectionThreads(true, false, false);
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionDI, kPut) >= 1; }));
  ASSERT_TRUE(WaitFor([] { return SlotCount[RoutineSlot::Prepare_DigitalInput_MultiSpeed] > 3; }));
  StopAndWait();

  EXPECT_EQ(RawBlockCalls.load(), 1u);
  EXPECT_EQ(blocks_[0], (std::vector<double>{10, 11, 12, 13}));
  EXPECT_EQ(blocks_[1], (std::vector<double>{14, 15, -1, -1})) << "two values start the next";
  EXPECT_EQ(DigitalInputCollection.write_position[0], 1u);
  EXPECT_EQ(DigitalInputCollection.fill_index[0], 2u);
  EXPECT_EQ(DigitalInputOverruns[0].load(), 1u) << "the new block is the one before the reader";
  EXPECT_EQ(DigitalInputCollection.overrun_flag[0], 1u);
  EXPECT_EQ(BrokerCalls(EntryPoint::TransmissionDI, kPut), 1u) << "one put per completed block";
  EXPECT_EQ(BrokerCalls(EntryPoint::ReadPositionDI, kGet), 1u);
  static DiHardwareCollection brokers;
  ASSERT_TRUE(broker_test::ReadBroker(pivlib_test::Item::DigitalInput, &brokers));
  EXPECT_EQ(brokers.write_position[0], 1u);
  EXPECT_EQ(Threads().DI.ThreadSleep, 1u) << "a sleep of 0 becomes 1";
  EXPECT_EQ(EngineStatusWord.load(), kStatusMeasuring);
}

TEST_F(DirectionThreadTest, AFailingDigitalInputRoutineEndsTheThread) {
  DigitalInputDevice();
  PrepareResult = 21;
  Threads().DI.BufferOverruns = 5;
  LaunchDirectionThreads(true, false, false);
  ASSERT_TRUE(WaitFor([] { return DigitalInputThreadAlive.load() == 0; }))
      << "ends while the measurement runs";
  EXPECT_EQ(MeasurementRunning.load(), 1u);
  EXPECT_EQ(EngineStatusWord.load(), kStatusInputOverrun);
  EXPECT_EQ(DigitalInputOverruns[0].load(), 1u);
  EXPECT_EQ(DigitalInputCollection.overrun_flag[0], 1u) << "set at the end";
  EXPECT_EQ(BrokerCalls(EntryPoint::TransmissionDI, kPut), 2u);
  EXPECT_EQ(SlotCount[RoutineSlot::Execute_DigitalInput_MultiSpeed].load(), 0u);
}

TEST_F(DirectionThreadTest, SimulatedDigitalInputIsOneSine) {
  DigitalInputDevice();
  SetMode(kSimulationLastSetup, 0);
  // The first block is due at once; the next one only after a long period.
  DigitalInputCollection.sample_distance_ms[0] = 1.0e6;
  LaunchDirectionThreads(true, false, false);
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionDI, kPut) >= 1; }));
  StopAndWait();
  float phase = 0.0f;
  for (double value : blocks_[0]) {
    EXPECT_NEAR(value, 2.0 * std::sin(phase), 1e-6);
    phase += 0.01f;
  }
  EXPECT_EQ(blocks_[1][0], -1.0) << "one due block";
  EXPECT_EQ(DigitalInputCollection.write_position[0], 1u);
  EXPECT_EQ(SlotCount[RoutineSlot::Prepare_DigitalInput_MultiSpeed].load(), 0u);
  EXPECT_EQ(BrokerCalls(EntryPoint::ReadPositionDI), 0u);
}

// Device 0 of kind 1, device 1 of kind 2, device 2 of a kind that selects no routine.
class OutputThreadTest : public DirectionThreadTest {
 protected:
  void OutputDevices() {
    for (uint32_t d = 0; d < 3; ++d) {
      AddDevice(2, 0, 0, 0, 0);
      RoutineTable& r = Board(d).Routines;
      r.Prepare_AnalogOutput_MultiSpeed1 =
          OutputRoutine<RoutineSlot::Prepare_AnalogOutput_MultiSpeed1, AoHardwareCollection>;
      r.Prepare_AnalogOutput_MultiSpeed2 =
          OutputRoutine<RoutineSlot::Prepare_AnalogOutput_MultiSpeed2, AoHardwareCollection>;
      r.Execute_AnalogOutput_MultiSpeed1 =
          OutputRoutine<RoutineSlot::Execute_AnalogOutput_MultiSpeed1, AoHardwareCollection>;
      r.Execute_AnalogOutput_MultiSpeed2 =
          OutputRoutine<RoutineSlot::Execute_AnalogOutput_MultiSpeed2, AoHardwareCollection>;
      r.Prepare_DigitalOutput_MultiSpeed1 =
          OutputRoutine<RoutineSlot::Prepare_DigitalOutput_MultiSpeed1, DoHardwareCollection>;
      r.Execute_DigitalOutput_MultiSpeed1 =
          OutputRoutine<RoutineSlot::Execute_DigitalOutput_MultiSpeed1, DoHardwareCollection>;
      Settings(d).MultiSpeedAOChannels = 1;
    }
    Configure();
    broker_test::ResetBroker();
    // What a module published: the kinds, and no buffer addresses.
    static AoHardwareCollection published;
    std::memset(&published, 0, sizeof published);
    published.buffer_mode[0] = 1;
    published.buffer_mode[1] = 2;
    published.buffer_mode[2] = 7;
    uint32_t count = 3;
    ASSERT_TRUE(broker_test::WriteBroker(pivlib_test::Item::AnalogOutput, published, &count));
    // The buffer the measurement start allocated for device 0.
    AnalogOutputCollection.mode1_buffer[0][0] = 0x12340000u;
    AnalogOutputCollection.mode1_buffer_length[0] = 64;
    Threads().AO.MMIThread = 1;
  }
};

TEST_F(OutputThreadTest, EachLoopGetsOnceAndCallsTheRoutinesOfTheKind) {
  OutputDevices();
  LaunchDirectionThreads(false, true, false);
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionAO, kGet) >= 3; }));
  StopAndWait();
  const uint32_t loops = BrokerCalls(EntryPoint::TransmissionAO, kGet);
  EXPECT_EQ(SlotCount[RoutineSlot::Prepare_AnalogOutput_MultiSpeed1].load(), loops);
  EXPECT_EQ(SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed1].load(), loops);
  EXPECT_EQ(SlotCount[RoutineSlot::Prepare_AnalogOutput_MultiSpeed2].load(), loops);
  EXPECT_EQ(SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed2].load(), loops);
  EXPECT_EQ(BrokerCalls(EntryPoint::TransmissionAO, kPut), 6 * loops + 1)
      << "two puts per device, and one at the end";
  EXPECT_EQ(SlotCount[RoutineSlot::Prepare_DigitalOutput_MultiSpeed1].load(), 0u);
  static AoHardwareCollection brokers;
  ASSERT_TRUE(broker_test::ReadBroker(pivlib_test::Item::AnalogOutput, &brokers));
  EXPECT_EQ(brokers.mode1_buffer[0][0], 0x12340000u) << "the driver's buffer address is kept";
  EXPECT_EQ(brokers.mode1_buffer_length[0], 64u) << "with the length it was allocated for";
  EXPECT_EQ(brokers.buffer_mode[2], 7u);
  for (uint32_t d = 0; d < 3; ++d) EXPECT_EQ(brokers.output_thread_ended[d], 1u) << d;
  EXPECT_EQ(brokers.output_thread_ended[3], 0u);
}

TEST_F(OutputThreadTest, AFailingPrepareOnlyMarksTheStatus) {
  OutputDevices();
  PrepareResult = 21;
  LaunchDirectionThreads(false, true, false);
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionAO, kGet) >= 3; }));
  EXPECT_EQ(AnalogOutputThreadAlive.load(), 1u) << "the thread goes on";
  StopAndWait();
  EXPECT_EQ(EngineStatusWord.load(), kStatusInputOverrun);
  EXPECT_EQ(SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed1].load(), 0u);
}

TEST_F(OutputThreadTest, SimulationOnlyGetsTheCollection) {
  OutputDevices();
  SetMode(kSimulationSuggest, 0);
  LaunchDirectionThreads(false, true, false);
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionAO, kGet) >= 3; }));
  StopAndWait();
  for (auto& count : SlotCount) EXPECT_EQ(count.load(), 0u);
  EXPECT_EQ(BrokerCalls(EntryPoint::TransmissionAO, kPut), 1u) << "only the end is handed over";
}

TEST_F(OutputThreadTest, OnlyWantedDirectionsWithTheirSettingRun) {
  OutputDevices();
  Threads().AO.MMIThread = 0;
  Threads().DI.MMIThread = 1;
  Threads().DO.MMIThread = 2;
  LaunchDirectionThreads(false, true, true);
  Sleep(200);
  EXPECT_EQ(DigitalInputThreadAlive.load() | AnalogOutputThreadAlive.load() |
                DigitalOutputThreadAlive.load(),
            0u);
  EXPECT_EQ(BrokerCalls(EntryPoint::TransmissionAO) + BrokerCalls(EntryPoint::TransmissionDO) +
                BrokerCalls(EntryPoint::TransmissionDI),
            0u);

  Threads().DO.MMIThread = 1;
  LaunchDirectionThreads(false, false, true);
  EXPECT_EQ(DigitalOutputThreadAlive.load(), 1u) << "alive from the launch on";
  ASSERT_TRUE(WaitFor([] { return BrokerCalls(EntryPoint::TransmissionDO, kGet) >= 1; }));
  StopAndWait();
}

}  // namespace
}  // namespace output_test

namespace output_test {
namespace {

// The whole road: the measurement start launches the analog-output thread its setting asks for,
// the thread serves the device through the stand-in broker, and the stop returns only after the
// thread has ended.
TEST_F(OutputThreadTest, MeasurementStartAndStopRunTheOutputThread) {
  AddDevice(2, 0, 0, 0, 0);
  RoutineTable& r = Board(0).Routines;
  r.Prepare_AnalogOutput_MultiSpeed1 =
      OutputRoutine<RoutineSlot::Prepare_AnalogOutput_MultiSpeed1, AoHardwareCollection>;
  r.Execute_AnalogOutput_MultiSpeed1 =
      OutputRoutine<RoutineSlot::Execute_AnalogOutput_MultiSpeed1, AoHardwareCollection>;
  Configure();
  static AoHardwareCollection published;
  std::memset(&published, 0, sizeof published);
  published.board_time_base_id[0] = 2000;
  published.channel_used[0][0][0] = 1;
  published.buffer_mode[0] = 1;
  published.mode1_buffer_length[0] = 16;
  uint32_t count = 1;
  ASSERT_TRUE(broker_test::WriteBroker(pivlib_test::Item::AnalogOutput, published, &count));
  Threads().AO.MMIThread = 1;
  MeasurementRunning = 0;

  ASSERT_EQ(DRV_StartMeas(), 1u);
  EXPECT_EQ(Settings(0).MultiSpeedAOChannels, 1u);
  ASSERT_TRUE(WaitFor([] { return SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed1] >= 2; }));
  EXPECT_EQ(DRV_StopMeas(), 1u);
  EXPECT_EQ(AnalogOutputThreadAlive.load(), 0u) << "ended when the stop returns";
  const uint32_t executed = SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed1].load();
  Sleep(50);
  EXPECT_EQ(SlotCount[RoutineSlot::Execute_AnalogOutput_MultiSpeed1].load(), executed);
  EXPECT_EQ(AnalogOutputCollection.mode1_buffer[0][0], 0u) << "the start's buffers are freed";
}

}  // namespace
}  // namespace output_test
