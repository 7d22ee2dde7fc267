// quadrel.exe: the stand-in host's command-line tool. Loads Brelix.dll from its own folder (or the
// folder given as the first argument), starts and stops the driver and prints what it reported.
// "quadrel measure" runs a simulated measurement instead (see PrintMeasureUsage).
#include <cstdio>
#include <string>

#include "host.h"
#include "measurement_run.h"

namespace {

void PrintDriverVersion(const quadrel::Host& host) {
  std::printf("Ovrin.INI [General] \"Drv Version\": \"%s\"\n",
              host.ReadIni("Ovrin.INI", "General", "Drv Version").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "measure") return quadrel::MeasureCommand(argc - 2, argv + 2);
  quadrel::Host host;
  const std::string folder = argc > 1 ? argv[1] : quadrel::ProgramFolder();
  if (!host.Load(folder)) {
    std::printf("Brelix.dll could not be loaded from %s (error %lu)\n", folder.c_str(),
                GetLastError());
    return 1;
  }
  if (!host.MissingExports().empty()) {
    for (const std::string& name : host.MissingExports()) std::printf("missing export %s\n", name.c_str());
    return 1;
  }
  const quadrel::DriverExports& driver = host.Driver();
  std::printf("DRV_InitDevice: %u\n", driver.DRV_InitDevice(host.Record()));
  PrintDriverVersion(host);
  std::printf("SamplingRate: %.1f Hz, HostBlockSize: %u, InputRingWords: %u\n",
              host.Record()->SamplingRate, host.Record()->HostBlockSize,
              host.Record()->InputRingWords);
  std::printf("DRV_KillDevice: %u\n", driver.DRV_KillDevice());
  PrintDriverVersion(host);
  std::fflush(stdout);
  return 0;
}
