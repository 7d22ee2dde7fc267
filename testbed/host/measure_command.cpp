// "quadrel measure": a simulated measurement through the driver, written as CSV, with a summary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include "measurement_run.h"

namespace quadrel {

namespace {

void PrintMeasureUsage() {
  std::printf(
      "quadrel measure [--seconds S] [--channels N] [--rate HZ] [--block B] [--thread]\n"
      "                [--csv FILE] [--folder DIR]\n"
      "  Installs one simulated PCI multifunction board in Brelix.INI beside the driver, measures\n"
      "  N channels (default 4) for S seconds (2) at HZ scans per second (1000, per channel: the\n"
      "  driver is given HZ x N samples per second for all channels together) in blocks of B\n"
      "  samples per channel (100), on the 10 ms timer or with --thread on the acquisition thread,\n"
      "  and writes every scan to FILE (quadrel.csv). The driver runs from DIR (default: copies of\n"
      "  Brelix.dll and Pivlib.dll in the folder measurement beside quadrel.exe).\n");
}

// A folder of its own beside the program, holding copies of the driver and the broker, so that
// the installed Brelix.INI touches no other configuration.
std::string PrepareMeasurementFolder() {
  const std::string source = ProgramFolder();
  const std::string folder = source + "measurement\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* file : {"Brelix.dll", "Pivlib.dll"}) {
    CopyFileA((source + file).c_str(), (folder + file).c_str(), FALSE);
  }
  return folder;
}

}  // namespace

int MeasureCommand(int argc, char** argv) {
  MeasurementPlan plan;
  plan.progress = true;
  std::string csv = "quadrel.csv";
  std::string folder;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--seconds" && has_value) plan.seconds = std::atof(argv[++i]);
    else if (arg == "--channels" && has_value) plan.channels = static_cast<uint32_t>(std::atoi(argv[++i]));
    else if (arg == "--rate" && has_value) plan.rate_per_channel = std::atof(argv[++i]);
    else if (arg == "--block" && has_value) plan.block_size = static_cast<uint32_t>(std::atoi(argv[++i]));
    else if (arg == "--thread") plan.thread_form = 1;
    else if (arg == "--csv" && has_value) csv = argv[++i];
    else if (arg == "--folder" && has_value) folder = argv[++i];
    else {
      PrintMeasureUsage();
      return 2;
    }
  }
  if (plan.channels < 1 || plan.channels > 16 || plan.rate_per_channel <= 0.0 || plan.block_size < 1 ||
      plan.seconds <= 0.0) {
    PrintMeasureUsage();
    return 2;
  }

  if (folder.empty()) folder = PrepareMeasurementFolder();
  InstallSimulatedConfiguration(folder, plan);
  Host host;
  if (!host.Load(folder) || !host.MissingExports().empty()) {
    std::printf("Brelix.dll could not be loaded from %s\n", folder.c_str());
    return 1;
  }
  const MeasurementResult result = RunMeasurement(host, plan);
  const size_t scans = result.samples.size() / plan.channels;
  std::printf("blocks: %u\nscans: %u\nsamples: %u\noverruns: %u\nstatus: \"%s\"\n", result.blocks,
              static_cast<uint32_t>(scans), static_cast<uint32_t>(result.samples.size()),
              result.overruns, result.status_text.c_str());
  for (uint32_t c = 0; c < plan.channels && scans > 0; ++c) {
    float low = result.samples[c], high = result.samples[c];
    for (size_t k = 0; k < scans; ++k) {
      low = std::min(low, result.samples[k * plan.channels + c]);
      high = std::max(high, result.samples[k * plan.channels + c]);
    }
    std::printf("ai%u: min %.6f V, max %.6f V\n", c, low, high);
  }
  if (!WriteSamplesCsv(csv, plan, result)) {
    std::printf("%s could not be written\n", csv.c_str());
    return 1;
  }
  std::printf("written: %s\n", csv.c_str());
  if (!result.failure.empty()) std::printf("failure: %s\n", result.failure.c_str());
  std::fflush(stdout);
  return result.failure.empty() ? 0 : 1;
}

}  // namespace quadrel
