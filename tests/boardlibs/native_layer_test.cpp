// Without the bench in the process the layer takes the real platform: here Wine's device
// installation interface, which knows none of the families' interface classes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "device_interface.h"
#include "family_interfaces.h"
#include "hardware_access.h"
#include "kernel_device.h"

namespace {

// Runs fn with the standard output going to a file and returns what was written.
template <typename F>
std::string CaptureStdout(F fn) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + std::to_string(GetCurrentProcessId()) + "_native_stdout.txt";
  std::fflush(stdout);
  int saved = _dup(_fileno(stdout));
  int file = _open(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0600);
  _dup2(file, _fileno(stdout));
  fn();
  std::fflush(stdout);
  _dup2(saved, _fileno(stdout));
  _close(file);
  _close(saved);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileA(path.c_str());
  return text.str();
}

TEST(NativeLayerTest, AnEmptyInterfaceClassWritesTheSecondLine) {
  EXPECT_FALSE(boardlib::HardwareIsBench());
  HANDLE device = INVALID_HANDLE_VALUE;
  std::string written = CaptureStdout([&] { device = boardlib::OpenDeviceInterface(&boardlib::kKodraInterface, 0); });
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(written, "No SP_INTERFACE_DEVICE_DATA available for this GUID instance\n");
}

TEST(NativeLayerTest, MissingKernelDeviceGivesNull) { EXPECT_EQ(boardlib::OpenKernelDevice(), nullptr); }

}  // namespace
