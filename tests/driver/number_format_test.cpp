#include <gtest/gtest.h>

#include <string>

#include "core/number_format.h"

namespace {

std::string Formatted(double x, int32_t precision) {
  char text[brelix::kFormatDoubleSize];
  brelix::FormatDouble(text, x, precision);
  return text;
}

TEST(FormatDouble, ChoosesFixedOrExponentForm) {
  struct Case { double x; int32_t p; const char* text; };
  const Case cases[] = {
      {2.5, 3, "2.500"},
      {250000.0, 3, "2.500e+005"},
      {-250000.0, 3, "-2.500e+005"},
      {100000.0, 3, "100000.000"},    // exactly the limit stays fixed
      {0.05, -2, "5.00e-002"},
      {0.05, 2, "0.05"},
      {0.0, -2, "0.00"},
      {0.1, -2, "0.10"},              // 0.1 itself is not below 0.1
      {1.0, 20, "1.0000000000000000"},
      {1.0, -20, "1.0000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.x, c.p), c.text) << c.x << " p " << c.p;
}

TEST(FormatDouble, StaysInsideTheGivenBuffer) {
  char text[8];
  brelix::FormatDouble(text, sizeof text, -99999.123456, 16);
  EXPECT_EQ(std::string(text), "-99999.");
  char widest[brelix::kFormatDoubleSize];
  brelix::FormatDouble(widest, -1.7e308, -16);
  const std::string huge = widest;
  EXPECT_EQ(huge.size(), 24u);
  EXPECT_EQ(huge.substr(huge.size() - 5), "e+308");
  brelix::FormatDouble(widest, -100000.0, INT32_MIN);
  EXPECT_EQ(std::string(widest), "-100000.0000000000000000");
}

TEST(ParseDecimal, TakesCommasAsDecimalPoints) {
  char one[] = "1,5";
  EXPECT_DOUBLE_EQ(brelix::ParseDecimal(one), 1.5);
  EXPECT_STREQ(one, "1.5");
  char two[] = "1,234,5";
  EXPECT_DOUBLE_EQ(brelix::ParseDecimal(two), 1.234);
  EXPECT_STREQ(two, "1.234.5");
  char blanks[] = "   -2.25xyz";
  EXPECT_DOUBLE_EQ(brelix::ParseDecimal(blanks), -2.25);
  char garbage[] = "abc";
  EXPECT_DOUBLE_EQ(brelix::ParseDecimal(garbage), 0.0);
  EXPECT_DOUBLE_EQ(brelix::ParseDecimal(nullptr), 0.0);
}

TEST(FormatShortNumber, DropsTrailingZerosButKeepsExponents) {
  struct Case { double x; const char* text; };
  const Case cases[] = {
      {2.5, "2.5"}, {10.0, "10"}, {2.50001, "2.5"}, {0.5, "0.5"},
      {0.000012345, "1.234e-005"}, {1234567.0, "1.235e+006"},
  };
  for (const Case& c : cases) EXPECT_STREQ(brelix::FormatShortNumber(c.x), c.text) << c.x;
}

}  // namespace
