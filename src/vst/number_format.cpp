// Number texts: see number_format.h.
#include "vst/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvast {
namespace {

// Decimal digits and exponent of |value| rounded to `precision` significant
// digits: value ~ 0.d1d2d3... x 10^(exponent + 1), digits has no sign.
struct TDecimal {
  std::string Digits;  // exactly `precision` digits, first non-zero unless zero
  int Exponent = 0;    // power of ten of the first digit
  bool Zero = true;
};

TDecimal ToDecimal(double magnitude, int precision) {
  TDecimal result;
  if (magnitude == 0.0) {
    result.Digits.assign(static_cast<size_t>(precision), '0');
    return result;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
  const char* e = std::strchr(buffer, 'e');
  for (const char* p = buffer; p < e; ++p) {
    if (*p >= '0' && *p <= '9') result.Digits.push_back(*p);
  }
  result.Exponent = std::atoi(e + 1);
  result.Zero = false;
  return result;
}

std::string StripTrailingZeros(std::string digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

std::string Scientific(const TDecimal& d, int exponentDigits, char separator) {
  std::string text(1, d.Digits[0]);
  const std::string rest = StripTrailingZeros(d.Digits.substr(1));
  if (!rest.empty()) {
    text += separator;
    text += rest;
  }
  text += 'E';
  if (d.Exponent < 0) text += '-';
  std::string exponent = std::to_string(std::abs(d.Exponent));
  while (static_cast<int>(exponent.size()) < exponentDigits) exponent.insert(exponent.begin(), '0');
  return text + exponent;
}

// Plain rendering of `digits` whose first digit stands for 10^exponent.
std::string Plain(const std::string& digits, int exponent, char separator) {
  std::string integerPart;
  std::string fraction;
  if (exponent < 0) {
    integerPart = "0";
    fraction.assign(static_cast<size_t>(-exponent - 1), '0');
    fraction += digits;
  } else {
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    integerPart = digits.substr(0, std::min(integerDigits, digits.size()));
    while (integerPart.size() < integerDigits) integerPart.push_back('0');
    if (digits.size() > integerDigits) fraction = digits.substr(integerDigits);
  }
  fraction = StripTrailingZeros(fraction);
  return fraction.empty() ? integerPart : integerPart + separator + fraction;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatGeneral(double value, int precision, int exponentDigits, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  const TDecimal d = ToDecimal(std::fabs(value), precision);
  if (d.Zero) return "0";
  const std::string sign = value < 0 ? "-" : "";
  if (d.Exponent >= precision || d.Exponent < -4) return sign + Scientific(d, exponentDigits, separator);
  return sign + Plain(d.Digits, d.Exponent, separator);
}

std::string FormatFixed(double value, int precision, int decimals, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  if (decimals < 0) decimals = 0;
  if (decimals > 17) decimals = 17;
  const double magnitude = std::fabs(value);
  // Round to the decimals first, then to the significant digits, whichever is coarser.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
  double rounded = std::strtod(buffer, nullptr);
  if (rounded != 0.0) {
    const TDecimal d = ToDecimal(rounded, precision);
    rounded = std::strtod((d.Digits.substr(0, 1) + "." + d.Digits.substr(1) + "e" + std::to_string(d.Exponent)).c_str(),
                          nullptr);
    if (d.Exponent >= precision) return FormatGeneral(value < 0 ? -rounded : rounded, precision, decimals, separator);
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string text = buffer;
  if (separator != '.') {
    const size_t dot = text.find('.');
    if (dot != std::string::npos) text[dot] = separator;
  }
  return (value < 0 && rounded != 0.0) ? "-" + text : text;
}

}  // namespace korvast
