// The engine benchmark: conversion, pass cost, CPU share and pass spacing, printed as ratios
// against their goals. Argument: seconds of the CPU-share run (default 10).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "figures.h"

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (seconds < 1.0) seconds = 1.0;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  std::printf("Engine benchmark (%lu processors)\n", static_cast<unsigned long>(system.dwNumberOfProcessors));
  bool met = perf::ConversionFigures();
  met = perf::PassFigures() && met;
  met = perf::CpuShareFigures(seconds) && met;
  std::printf("\nAll goals %s\n", met ? "met" : "NOT met");
  return 0;
}
