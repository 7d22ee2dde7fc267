// The host's calls of this area through the real driver library.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ExplainGainCodeFn = const char*(__stdcall*)(uint32_t, uint32_t);
using GetHardwareDescriptionFn = void*(__stdcall*)();

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(DriverExports, RangeTextAndDescriptionTableBeforeStartUp) {
    HMODULE driver = LoadLibraryA("Brelix.dll");
    ASSERT_NE(driver, nullptr);
    auto explain = Export<ExplainGainCodeFn>(driver, "DRV_ExplainGainCode");
    auto table = Export<GetHardwareDescriptionFn>(driver, "DRV_GetHardwareDescription");
    ASSERT_NE(explain, nullptr);
    ASSERT_NE(table, nullptr);

    // Without a host record there is no channel: an empty text, never null.
    const char* text = explain(5, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(explain(0xFFFFFFFFu, 0xFFFFFFFFu), "");

    // The table is the driver's static array: 120 zero entries before any fill.
    const auto* entries = static_cast<const uint8_t*>(table());
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(table(), entries);
    for (size_t i = 0; i < 120 * 532; ++i) ASSERT_EQ(entries[i], 0) << i;
    FreeLibrary(driver);
}

}  // namespace
