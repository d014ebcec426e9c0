// Number texts shared by the host's parameter display and the editor's
// readout: the general format with P significant digits and the fixed format
// with P digits and D decimals. Values are rounded half away from zero on
// their decimal expansion to 18 significant digits, worked out exactly from
// the binary value, so the texts depend on neither the C library nor the
// process's locale; the decimal separator is the caller's choice.
#pragma once

#include <string>

namespace korvast {

// General format: rounded to `precision` significant digits; scientific
// ("1.5E-09") when the rounded value is 10^precision or more or below 0.0001,
// with at least `exponentDigits` exponent digits; plain otherwise, trailing
// zeros dropped. Any thread.
std::string FormatGeneral(long double value, int precision, int exponentDigits, char separator = '.');

// Fixed format: rounded to `decimals` decimals but to no more than
// `precision` significant digits; the general format with `decimals`
// exponent digits when the rounded value reaches 10^precision. Any thread.
std::string FormatFixed(long double value, int precision, int decimals, char separator = '.');

// The exact value's first 18 significant digits, correctly rounded, and the
// power of ten that the first one stands for. Zero has Zero set.
struct TDecimalExpansion {
  static constexpr int kDigits = 18;
  char Digits[kDigits] = {};  // '0' to '9'
  int Exponent = 0;
  bool Negative = false;
  bool Zero = true;
};
TDecimalExpansion DecimalExpansion(long double value);  // finite values only

}  // namespace korvast
