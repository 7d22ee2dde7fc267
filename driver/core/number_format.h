#pragma once
#include <cstddef>
#include <cstdint>

namespace brelix {

// The value of a decimal text that may use commas as decimal separators. Every ',' of the text
// becomes '.' in place; the conversion stops at the first character that does not fit (0.0 when
// none does).
double ParseDecimal(char* text);

// Longest text FormatDouble writes, with its terminating zero.
constexpr size_t kFormatDoubleSize = 40;

// x with |precision| decimals (at most 16): fixed form, or exponent form when |x| > 100000 or when
// precision < 0 and 0 < |x| < 0.1. Exponents have at least three digits ("2.500e+005").
// The one-buffer form needs kFormatDoubleSize characters.
void FormatDouble(char* buffer, double x, int32_t precision);
void FormatDouble(char* buffer, size_t size, double x, int32_t precision);

// x as "%.4g" without trailing zeros and point (kept in exponent form). The text lives in a buffer
// of the routine that the next call overwrites; host thread only.
char* FormatShortNumber(double x);

}  // namespace brelix
