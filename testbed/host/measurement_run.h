#pragma once
// A measurement as the host runs one: installs a configuration beside the driver, starts the
// driver, reads every input block through the ring entry points and stops.
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

namespace quadrel {

struct MeasurementPlan {
  uint32_t channels = 4;         // host AI channels 0 .. channels - 1 of device 0
  double rate_per_channel = 1000.0;  // scans per second; the driver gets rate x channels
  uint32_t block_size = 100;     // samples per channel in one host block
  double seconds = 2.0;
  uint32_t thread_form = 0;      // "AD MMI Thread": 0 the 10 ms timer, 1 the acquisition thread
  uint32_t board = 9;            // catalogue index of the simulated board (a PCI multifunction board)
  bool progress = false;         // a progress line on stdout while it runs
  uint32_t ring_words = 0;       // input ring size for DRV_SetInputBufferSize; 0 keeps the driver's
  uint32_t read_blocks = 0xFFFFFFFFu;  // the host stops reading after this many blocks
};

struct MeasurementResult {
  bool started = false;
  std::string failure;           // what went wrong, empty on success
  uint32_t blocks = 0;
  uint32_t overruns = 0;         // 1 when the driver reported an input overrun
  std::string status_text;       // the driver's state text at the end
  std::vector<float> samples;    // scan by scan, channel after channel
};

// Writes Brelix.INI in the driver's folder: one `plan.board` in simulation mode, the engine form.
void InstallSimulatedConfiguration(const std::string& folder, const MeasurementPlan& plan);

// Runs the plan with a loaded driver: DRV_InitDevice .. DRV_KillDevice. Stops reading once
// rate x seconds scans arrived (or 10 s after the planned end).
MeasurementResult RunMeasurement(Host& host, const MeasurementPlan& plan);

// Writes the samples as CSV: a header line, one row per scan with its time in seconds.
bool WriteSamplesCsv(const std::string& path, const MeasurementPlan& plan,
                     const MeasurementResult& result);

// The "measure" command of quadrel.exe: the arguments after "measure". Returns the exit code.
int MeasureCommand(int argc, char** argv);

}  // namespace quadrel
