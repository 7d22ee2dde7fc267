// Timing lines of the single-value writers, with the stand-in trace library beside the program.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/exports.h"
#include "core/trace.h"
#include "output/output_timing.h"
#include "output_fixture.h"

namespace output_test {
namespace {

using namespace brelix;

class OutputTimingTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    AddDevice(2, 0, 2, 0, 0);
    Configure();
    DeleteFileA(LogPath().c_str());
    BindTraceLibrary();
    ASSERT_TRUE(TraceActive());
    ResetOutputTiming();
  }
  void TearDown() override {
    ReleaseTraceLibrary();
    OutputTest::TearDown();
  }
  static std::string LogPath() { return norvak_test::OutputFolder() + "ZUNLOG.LOG"; }
  // The logged lines of one level, as "<text>".
  static std::vector<std::string> LinesAt(const std::string& level) {
    std::vector<std::string> lines;
    std::ifstream log(LogPath());
    for (std::string line; std::getline(log, line);)
      if (line.rfind(level + "\t", 0) == 0) lines.push_back(line.substr(level.size() + 1));
    return lines;
  }
};

bool HasThreeDecimals(const std::string& line, const std::string& label) {
  if (line.rfind(label, 0) != 0) return false;
  const std::string number = line.substr(label.size());
  const size_t point = number.find('.');
  return point != std::string::npos && number.size() - point - 1 == 3;
}

TEST_F(OutputTimingTest, EverySuccessfulAnalogWriteIsTimed) {
  const std::string label = "   AO output time (API functions) [ms] : ";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DRV_WriteAnalogOutput(1, 100), 1u);
  NextResult = 21;
  EXPECT_EQ(DRV_WriteAnalogOutput(1, 100), 0u);
  const std::vector<std::string> lines = LinesAt("4");
  ASSERT_EQ(lines.size(), 3u) << "none for the failed write";
  for (const std::string& line : lines) EXPECT_TRUE(HasThreeDecimals(line, label)) << line;
  EXPECT_EQ(AnalogOutputTimeFirstCall.load(), 0u);
  EXPECT_LE(AnalogOutputTimeMin.load(), AnalogOutputTimeMax.load());
  EXPECT_GE(AnalogOutputTimeMin.load(), 0.0);
}

TEST_F(OutputTimingTest, MinimumAndMaximumFollowTheCalls) {
  for (double ms : {2.0, 0.5, 3.0, 1.0}) RecordAnalogOutputTime(ms);
  EXPECT_EQ(AnalogOutputTimeMin.load(), 0.5);
  EXPECT_EQ(AnalogOutputTimeMax.load(), 3.0);
  TraceOutputTimingSummary();
  const std::vector<std::string> expected = {"AO min output time (API functions) [ms] : 0.500",
                                             "AO max output time (API functions) [ms] : 3.000",
                                             "AO max-min output time (API functions) [ms] : 2.500"};
  EXPECT_EQ(LinesAt("4"), expected);
  ResetOutputTiming();
  RecordAnalogOutputTime(7.0);
  EXPECT_EQ(AnalogOutputTimeMin.load(), 7.0) << "the first call after a reset sets both";
  EXPECT_EQ(AnalogOutputTimeMax.load(), 7.0);
}

TEST_F(OutputTimingTest, DigitalWriteTracesItsEntryAndItsTime) {
  EXPECT_EQ(DRV_WriteDigitalOutput(1, 3), 1);
  EXPECT_EQ(LinesAt("30"), std::vector<std::string>{"DRV_WriteDigitalOutput"});
  const std::vector<std::string> lines = LinesAt("8");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(HasThreeDecimals(lines[0], "   DO output time (API functions) [ms] : ")) << lines[0];
}

TEST_F(OutputTimingTest, WithoutTracingNothingIsTimed) {
  ReleaseTraceLibrary();
  DeleteFileA(LogPath().c_str());
  EXPECT_EQ(DRV_WriteAnalogOutput(1, 100), 1u);
  EXPECT_EQ(DRV_WriteDigitalOutput(1, 3), 1);
  EXPECT_EQ(AnalogOutputTimeFirstCall.load(), 1u);
  EXPECT_EQ(GetFileAttributesA(LogPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace output_test
