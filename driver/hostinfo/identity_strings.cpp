#include <cstdio>
#include <cstring>

#include "core/driver_state.h"
#include "core/error_report.h"
#include "hostinfo/info_fill.h"

namespace brelix {

namespace {

constexpr uint32_t kFamilyNameStringId = 30207;
constexpr uint32_t kBoardNameStringId = 30307;
constexpr uint32_t kHelpFileStringId = 10058;
constexpr size_t kHelpFileNameMax = 12;
constexpr uint32_t kVersionCheckLine = 1850;
constexpr uint32_t kTitleOfDevice0 = 0;
constexpr char kNoToolkitVersion[] = "-----/-----";
// The build tools' date text: "Mmm dd yyyy".
constexpr char kBuildDate[] = __DATE__;

template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
    std::snprintf(to, N, "%.*s", static_cast<int>(strnlen(from, M)), from);
}

// The version text of the board toolkit kept in device 0's settings.
const char (&ToolkitVersionText())[sizeof(DeviceSettings::szDLLVersion)] {
    return DeviceSettingsArray[0].szDLLVersion;
}

}  // namespace

uint32_t FillIdentityStrings() {
    HostDeviceInfo* host = HostRecord.load();
    if (host == nullptr) return 1;

    std::snprintf(host->DriverVersion, sizeof host->DriverVersion, "%.*s/%s",
                  static_cast<int>(strnlen(DriverNameText, sizeof DriverNameText)), DriverNameText,
                  kBuildDate);
    CopyText(host->ToolkitVersion, kNoToolkitVersion);

    if (DeviceSettingsArray[0].DriverMode == 0) {
        const uint32_t devices = InstalledDeviceTotal();
        for (uint32_t device = 0; device < devices; ++device) {
            const auto check = InstalledBoards[device].Routines.CheckLibraryVersion;
            if (HardwareBound.load() != 1 || check == nullptr) continue;
            const uint32_t result = check(InstalledBoards, DeviceSettingsArray, &DriverErrorReport, device);
            if (result != 0) ReportError(result, kTitleOfDevice0, kVersionCheckLine);
            if (device == 0) {
                const auto& toolkit = ToolkitVersionText();
                std::snprintf(host->ToolkitVersion, sizeof host->ToolkitVersion, "%.*s/%.*s",
                              static_cast<int>(strnlen(ToolkitNameText, sizeof ToolkitNameText)),
                              ToolkitNameText, static_cast<int>(strnlen(toolkit, sizeof toolkit)), toolkit);
            }
        }
    }

    LoadDriverStringInto(kFamilyNameStringId, host->FamilyName, sizeof host->FamilyName);
    LoadDriverStringInto(kBoardNameStringId, host->BoardName, sizeof host->BoardName);
    CopyText(host->DriverIniName, InstalledBoards[0].SettingsFileName);
    host->IdentityFlag = 1;
    LoadDriverStringInto(kHelpFileStringId, host->HelpFileName, kHelpFileNameMax + 1);
    host->InterfaceNumber = kInterfaceNumber;
    return 1;
}

}  // namespace brelix
