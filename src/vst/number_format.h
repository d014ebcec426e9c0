// Number texts shared by the host's parameter display and the editor's
// readout: the general format with P significant digits and the fixed format
// with P digits and D decimals.
#pragma once

#include <string>

namespace korvast {

// General format: rounded to `precision` significant digits; scientific
// ("1.5E-09") when the rounded value is 10^precision or more or below 0.0001,
// with at least `exponentDigits` exponent digits; plain otherwise, trailing
// zeros dropped.
std::string FormatGeneral(double value, int precision, int exponentDigits, char separator = '.');

// Fixed format: rounded to `decimals` decimals but to no more than
// `precision` significant digits; falls back to the general format when the
// rounded value reaches 10^precision.
std::string FormatFixed(double value, int precision, int decimals, char separator = '.');

}  // namespace korvast
