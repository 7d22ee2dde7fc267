#include "core/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brelix {

namespace {

constexpr int32_t kMaxDecimals = 16;

// Widens a two-digit exponent ("e+05") to the three digits the system's texts use ("e+005").
void WidenExponent(char* text, size_t size) {
  char* mark = std::strpbrk(text, "eE");
  if (mark == nullptr || (mark[1] != '+' && mark[1] != '-')) return;
  char* digits = mark + 2;
  size_t count = std::strlen(digits);
  if (count >= 3 || std::strlen(text) + 3 - count >= size) return;
  std::memmove(digits + (3 - count), digits, count + 1);
  std::memset(digits, '0', 3 - count);
}

}  // namespace

double ParseDecimal(char* text) {
  if (text == nullptr) return 0.0;
  for (char* at = text; *at != '\0'; ++at) {
    if (*at == ',') *at = '.';
  }
  return std::strtod(text, nullptr);
}

void FormatDouble(char* buffer, size_t size, double x, int32_t precision) {
  if (buffer == nullptr || size == 0) return;
  // Both signs are capped: the callers size their buffers for 16 decimals.
  int32_t decimals = kMaxDecimals;
  if (precision >= -kMaxDecimals && precision <= kMaxDecimals) {
    decimals = precision < 0 ? -precision : precision;
  }
  const double magnitude = std::fabs(x);
  const bool exponent = magnitude > 100000.0 || (precision < 0 && x != 0.0 && magnitude < 0.1);
  std::snprintf(buffer, size, exponent ? "%.*e" : "%.*f", static_cast<int>(decimals), x);
  if (exponent) WidenExponent(buffer, size);
}

void FormatDouble(char* buffer, double x, int32_t precision) {
  FormatDouble(buffer, kFormatDoubleSize, x, precision);
}

char* FormatShortNumber(double x) {
  static char text[kFormatDoubleSize];
  std::snprintf(text, sizeof text, "%.4g", x);
  if (std::strpbrk(text, "eE") != nullptr) {
    WidenExponent(text, sizeof text);
  } else if (std::strchr(text, '.') != nullptr) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0') text[--length] = '\0';
    if (length > 0 && text[length - 1] == '.') text[--length] = '\0';
  }
  return text;
}

}  // namespace brelix
