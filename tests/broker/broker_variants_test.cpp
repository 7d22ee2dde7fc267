// The broker missing or incomplete: one message at binding, the flag stays 0, nothing is handed
// over and the status call still answers. The program is built once into a folder without
// Pivlib.dll and once beside the variant that lacks Drv_ReadPositionDO; the folder's name says
// which.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "broker/broker_binding.h"
#include "broker/collection_handover.h"
#include "broker/meas_status.h"
#include "broker_fixture.h"
#include "catalogue/board_description.h"
#include "core/error_report.h"
#include "core/exports.h"
#include "hostinfo/host_device_info.h"
#include "setup/device_settings.h"

namespace {

using namespace brelix;

bool BesideIncompleteBroker() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::strstr(path, "pivlib_incomplete") != nullptr;
}

TEST(BrokerVariant, OneMessageNoHandOverAndTheStatusCallStillAnswers) {
  const std::string folder = broker_test::UsePrivateDriverFolder("broker_variant");
  broker_test::RecordingUi ui;
  const bool incomplete = BesideIncompleteBroker();
  const uint32_t message = incomplete ? kMessagePivlibIncomplete : kMessagePivlibMissing;

  EXPECT_EQ(BindMultiSpeedLibrary(), 1u);
  ASSERT_EQ(ui.calls.size(), 1u);
  char expected[kTextBufferSize];
  LoadDriverStringInto(message, expected, sizeof expected);
  EXPECT_EQ(ui.calls[0].kind, UiCallKind::MessageBox);
  EXPECT_EQ(ui.calls[0].caption, "Hardware driver");
  EXPECT_EQ(ui.calls[0].text, expected);
  EXPECT_NE(ui.calls[0].text.find(incomplete ? "Old software driver versions"
                                             : "Pivlib.DLL, cannot be found"),
            std::string::npos);
  EXPECT_EQ(ui.calls[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_EQ(PivlibAvailable.load(), 0u);
  EXPECT_EQ(PivlibHandle != nullptr, incomplete) << "an incomplete library stays loaded";
  EXPECT_EQ(Pivlib.TransmissionHWCollectionAI, nullptr) << "no call goes through a partial table";

  // A configured board is not handed over, and no interface number is announced.
  DeviceSettingsArray[0].NumInstalledBoards = 1;
  InstalledBoards[0].HasAnalogInput = 1;
  InstalledBoards[0].MasterCapable = 1;
  InstalledBoards[0].FeatureFlags[kFeatureSingleEnded] = 1;
  InstalledBoards[0].InputChannels[0] = 16;
  EXPECT_EQ(ClearHardwareCollections(), 0u);
  EXPECT_EQ(TransmitHardwareCollections(), 0u);
  EXPECT_EQ(broker_test::ReadOvrin(folder, "Drv-Interface"), "<missing>");

  EXPECT_EQ(DRV_GetMeasInfoEx(), &MeasStatusRecord) << "no host record, still the record";
  EXPECT_EQ(ui.calls.size(), 1u) << "the message is shown once";
  ReleaseMultiSpeedLibrary();
  EXPECT_EQ(PivlibHandle, nullptr);
}

}  // namespace
