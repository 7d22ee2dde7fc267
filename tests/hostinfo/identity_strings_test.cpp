// Identity texts, the library version check, and the bytes of the host record
// the driver must leave alone.
#include "fill_fixture.h"

#include <windows.h>

#include <cstddef>
#include <regex>
#include <string>

#include "core/error_report.h"
#include "core/ui_seam.h"
#include "resources/resource_ids.h"

namespace brelix::testing {
namespace {

std::vector<uint32_t> CheckedDevices;
uint32_t CheckResult = 0;

uint32_t RecordingVersionCheck(BoardDescription* R, DeviceSettings*, ErrorReport*, uint32_t d) {
    CheckedDevices.push_back(d);
    EXPECT_EQ(R, InstalledBoards);
    return CheckResult;
}

// Answers every dialog: builds it for real from its template, reads the error
// report's texts and closes it again.
class ReportReader : public UiRunner {
public:
    struct Report {
        std::string title, message, source;
    };
    ReportReader() : previous_(SetUiRunner(this)) {}
    ~ReportReader() override { SetUiRunner(previous_); }
    INT_PTR Run(const UiCall& call) override {
        if (call.kind != UiCallKind::Dialog || call.templateId != IDD_ERROR_REPORT) {
            ADD_FAILURE() << "unexpected window";
            return 0;
        }
        HINSTANCE module = call.module != nullptr ? call.module : GetModuleHandleA(nullptr);
        HWND dialog = CreateDialogParamA(module, call.TemplateResource(), nullptr, call.proc, call.param);
        if (dialog == nullptr) {
            ADD_FAILURE() << "the report template did not load";
            return 0;
        }
        reports.push_back({Text(dialog, IDC_REPORT_TITLE), Text(dialog, IDC_REPORT_MESSAGE),
                           Text(dialog, IDC_REPORT_SOURCE)});
        DestroyWindow(dialog);
        return 1;
    }
    std::vector<Report> reports;

private:
    static std::string Text(HWND dialog, int id) {
        char text[1024] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    UiRunner* previous_;
};

class IdentityTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        CheckedDevices.clear();
        CheckResult = 0;
        std::strcpy(DriverNameText, "Brelix 2.25");
        std::strcpy(ToolkitNameText, "NV-xxxx Toolkit");
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    }
    void TearDown() override {
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
        FillTest::TearDown();
    }
    ReportReader ui_;

    void InstallCheckedDevices(uint32_t count) {
        for (uint32_t d = 0; d < count; ++d) {
            BlankBoard(Board(d), "NV-101H");
            Board(d).Routines.CheckLibraryVersion = RecordingVersionCheck;
        }
        SetDeviceCount(count);
    }
};

TEST_F(IdentityTest, FixedTextsWithoutDevices) {
    SetDeviceCount(0);
    EXPECT_EQ(FillIdentityStrings(), 1u);
    EXPECT_TRUE(std::regex_match(Host().DriverVersion, std::regex("Brelix 2\\.25/[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
        << Host().DriverVersion;
    EXPECT_STREQ(Host().ToolkitVersion, "-----/-----");
    EXPECT_STREQ(Host().DriverIniName, "");
    EXPECT_EQ(Host().InterfaceNumber, 1010);
    EXPECT_EQ(Host().IdentityFlag, 1u);
}

TEST_F(IdentityTest, SettingsFileNameOfDevice0) {
    InstallCheckedDevices(1);
    FillIdentityStrings();
    EXPECT_STREQ(Host().DriverIniName, "Brelix.INI");
}

TEST_F(IdentityTest, NoVersionCheckInSimulationOrWithoutBoundHardware) {
    InstallCheckedDevices(2);
    std::strcpy(Settings(0).szDLLVersion, "2.01");
    Settings(0).DriverMode = 1;
    HardwareBound.store(1);
    FillIdentityStrings();
    EXPECT_TRUE(CheckedDevices.empty());
    EXPECT_STREQ(Host().ToolkitVersion, "-----/-----");

    Settings(0).DriverMode = 0;
    HardwareBound.store(0);
    FillIdentityStrings();
    EXPECT_TRUE(CheckedDevices.empty());
    EXPECT_STREQ(Host().ToolkitVersion, "-----/-----");
}

TEST_F(IdentityTest, VersionCheckOfEveryDeviceInOrder) {
    InstallCheckedDevices(3);
    std::strcpy(Board(1).ModelText, "NV-506");
    std::strcpy(Settings(0).szDLLVersion, "2.01");
    HardwareBound.store(1);
    CheckResult = 19;
    FillIdentityStrings();
    EXPECT_EQ(CheckedDevices, (std::vector<uint32_t>{0, 1, 2}));
    // One report per device, each titled with device 0's model, line 1850.
    ASSERT_EQ(ui_.reports.size(), 3u);
    for (const ReportReader::Report& r : ui_.reports) {
        EXPECT_EQ(r.title.rfind("NV-101H", 0), 0u) << r.title;
        EXPECT_EQ(r.message.rfind("Error 019", 0), 0u) << r.message;
        EXPECT_NE(r.source.find("1850"), std::string::npos) << r.source;
    }
    // Written whatever the check answered.
    EXPECT_STREQ(Host().ToolkitVersion, "NV-xxxx Toolkit/2.01");
    EXPECT_EQ(Host().IdentityFlag, 1u);
    EXPECT_EQ(Host().InterfaceNumber, 1010);

    // Without device 0's check the toolkit text stays the placeholder.
    CheckedDevices.clear();
    Board(0).Routines.CheckLibraryVersion = nullptr;
    FillIdentityStrings();
    EXPECT_EQ(CheckedDevices, (std::vector<uint32_t>{1, 2}));
    EXPECT_STREQ(Host().ToolkitVersion, "-----/-----");

    // A library that is recent enough is not reported.
    ui_.reports.clear();
    CheckResult = 0;
    FillIdentityStrings();
    EXPECT_TRUE(ui_.reports.empty());
}

TEST_F(IdentityTest, LongSourcesAreCutToTheirFields) {
    InstallCheckedDevices(1);
    HardwareBound.store(1);
    std::memset(DriverNameText, 'D', 399);
    DriverNameText[399] = '\0';
    std::memset(Settings(0).szDLLVersion, 'T', 79);
    std::memset(Board(0).SettingsFileName, 'S', 39);
    FillIdentityStrings();
    EXPECT_EQ(std::string(Host().DriverVersion), std::string(39, 'D'));
    EXPECT_EQ(std::string(Host().ToolkitVersion), "NV-xxxx Toolkit/" + std::string(23, 'T'));
    EXPECT_EQ(std::string(Host().DriverIniName), std::string(19, 'S'));
}

TEST_F(IdentityTest, TextsFromTheStringTableInBothLanguages) {
    char probe[64];
    LoadDriverStringInto(30207, probe, sizeof probe);
    if (probe[0] == '\0') GTEST_SKIP() << "the string table has no identity texts yet";

    FillIdentityStrings();
    EXPECT_STREQ(Host().FamilyName, "Norvak Multi");
    EXPECT_STREQ(Host().BoardName, "Norvak board");
    EXPECT_STREQ(Host().HelpFileName, "QRE_DRV1.HLP");

    SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    FillIdentityStrings();
    EXPECT_STREQ(Host().FamilyName, "Norvak Multi");
    EXPECT_STREQ(Host().BoardName, "Norvak-Board");
    EXPECT_STREQ(Host().HelpFileName, "QRD_DRV1.HLP");
}

// Fills a record full of 0xA5 and checks that only the driver's fields changed:
// a wrong offset or a text that runs over shows as a changed host byte.
TEST_F(IdentityTest, HostBytesKeepTheirContent) {
    std::fill(storage_.begin(), storage_.end(), uint8_t{0xA5});
    BlankBoard(Board(0), "NV-101H");
    AddAnalogInputs(Board(0), 32, 16, 110000.0);
    AddAnalogOutputs(Board(0), 2, 4096);
    AddPlainPorts(Board(0), 1, 1, 16);
    Board(0).Routines.CheckLibraryVersion = RecordingVersionCheck;
    BlankBoard(Board(1), "NV-306");
    AddPortGroups(Board(1), 2, 3);
    Board(1).CounterOutputs = 2;
    Board(1).CounterChannels = 3;
    std::memset(Settings(0).szDLLVersion, 'T', 79);
    std::memset(DriverNameText, 'D', 399);
    HardwareBound.store(1);
    SetDeviceCount(2);

    FillInfoStruct();
    FillIdentityStrings();

    struct Span { size_t offset, size; };
    const Span owned[] = {
        {offsetof(HostDeviceInfo, FamilyName), 60},
        {offsetof(HostDeviceInfo, BoardName), 20},
        {offsetof(HostDeviceInfo, CapabilityFlags), 4},
        {offsetof(HostDeviceInfo, DriverVersion), 216 - 96},           // the four texts
        {offsetof(HostDeviceInfo, InterfaceNumber), 250 - 216},        // number and rates
        {offsetof(HostDeviceInfo, AiChannelCount), 328 - 314},         // the seven counts
        {offsetof(HostDeviceInfo, AiChannels), 24264 - 392},           // the descriptor arrays
        {offsetof(HostDeviceInfo, InstalledDeviceCount), 24286 - 24276},
        {offsetof(HostDeviceInfo, IdentityFlag), 4},
    };
    std::vector<bool> driverByte(storage_.size(), false);
    for (const Span& s : owned)
        for (size_t i = 0; i < s.size; ++i) driverByte[s.offset + i] = true;
    size_t changed = 0;
    for (size_t i = 0; i < storage_.size(); ++i) {
        if (driverByte[i] || storage_[i] == 0xA5) continue;
        if (changed++ < 10) ADD_FAILURE() << "host byte " << i << " changed";
    }
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(Host().AiChannelCount, 32) << "the fill ran";
    EXPECT_EQ(Host().CounterOutputCount, 5);
}

}  // namespace
}  // namespace brelix::testing
