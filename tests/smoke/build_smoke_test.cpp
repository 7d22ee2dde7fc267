#include <windows.h>

#include <gtest/gtest.h>

// The driver DLL loads by its bare name from the output folder, as the host loads it.
TEST(Build, DriverLoadsByName) {
  HMODULE driver = LoadLibraryA("Brelix.dll");
  ASSERT_NE(driver, nullptr) << "error " << GetLastError();
  FreeLibrary(driver);
}
