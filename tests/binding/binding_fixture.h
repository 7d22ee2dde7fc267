#pragma once
// A one-device world for the binding tests: a description record whose LibraryHandles hold
// recording libraries of chosen flavours, loaded by full path, and settings records for it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "binding/entry_points.h"
#include "catalogue/board_description.h"
#include "catalogue/library_names.h"
#include "recording_script.h"
#include "setup/device_settings.h"

namespace brelix::testing_support {

class BindingWorld : public ::testing::Test {
 protected:
  static constexpr uint32_t kDevices = 3;

  void SetUp() override {
    boards_ = std::make_unique<BoardDescription[]>(kDevices);
    settings_ = std::make_unique<DeviceSettings[]>(kDevices);
    std::memset(boards_.get(), 0, sizeof(BoardDescription) * kDevices);
    std::memset(settings_.get(), 0, sizeof(DeviceSettings) * kDevices);
    ForgetBoundEntryPoints();
    saved_code_ = WindowsVersionCode;
    WindowsVersionCode = 104;
  }

  void TearDown() override {
    for (HMODULE& handle : handles_) {
      if (handle != nullptr) FreeLibrary(handle);
      handle = nullptr;
    }
    ForgetBoundEntryPoints();
    WindowsVersionCode = saved_code_;
  }

  // Loads library `index` of `flavour` and hands it to every device record.
  void Offer(uint32_t index, const char* flavour) {
    if (handles_[index] != nullptr) FreeLibrary(handles_[index]);
    handles_[index] = otherlibs::LoadFlavour(flavour, BoardLibraryFileName(index));
    ASSERT_NE(handles_[index], nullptr) << flavour << " " << BoardLibraryFileName(index);
    for (uint32_t d = 0; d < kDevices; ++d) boards_[d].LibraryHandles[index] = handles_[index];
  }
  void OfferAll(const char* flavour) {
    for (uint32_t k = 1; k <= kBoardLibraryCount; ++k) Offer(k, flavour);
  }
  void Withdraw(uint32_t index) {
    for (uint32_t d = 0; d < kDevices; ++d) boards_[d].LibraryHandles[index] = nullptr;
  }
  void SetModel(uint32_t dev, uint32_t library, const char* model) {
    boards_[dev].LibraryIndex = library;
    std::snprintf(boards_[dev].ModelText, sizeof(boards_[dev].ModelText), "%s", model);
  }

  std::unique_ptr<BoardDescription[]> boards_;
  std::unique_ptr<DeviceSettings[]> settings_;
  std::array<HMODULE, kBoardLibraryCount + 1> handles_{};
  otherlibs::RecordingScript script_;
  uint32_t saved_code_ = 0;
};

}  // namespace brelix::testing_support
