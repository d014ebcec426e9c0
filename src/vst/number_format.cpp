// Number texts: see number_format.h. The decimal expansion is big-integer
// arithmetic on the long double's mantissa and exponent: the value is
// mantissa x 2^e exactly, that is (mantissa x 5^-e) x 10^e for e < 0.
#include "vst/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvast {
namespace {

// An unsigned integer in limbs of nine decimal digits, least significant first.
class TBigDecimal {
 public:
  explicit TBigDecimal(uint64_t value) {
    do {
      FLimbs.push_back(uint32_t(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : FLimbs) {
      const uint64_t product = uint64_t(limb) * factor + carry;
      limb = uint32_t(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      FLimbs.push_back(uint32_t(carry % kBase));
      carry /= kBase;
    }
  }

  // Times base^count, in factors that keep every product below 2^64.
  void MultiplyPower(uint32_t base, uint32_t chunk, int chunkPower, int count) {
    for (; count >= chunkPower; count -= chunkPower) Multiply(chunk);
    for (; count > 0; --count) Multiply(base);
  }

  std::string Digits() const {
    std::string text = std::to_string(FLimbs.back());
    for (size_t i = FLimbs.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(FLimbs[i]);
      text.append(size_t(kLimbDigits) - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr uint32_t kBase = 1000000000u;
  static constexpr int kLimbDigits = 9;
  std::vector<uint32_t> FLimbs;
};

// The x87 extended format: 64-bit mantissa with its integer bit, then sign
// and 15-bit biased exponent.
constexpr int kExponentBias = 16383;
constexpr int kMantissaBits = 63;

// Keeps `count` digits of digits (count may be 0 or less) rounded half away
// from zero; answers whether the carry ran past the first digit.
bool RoundAwayFromZero(std::string& digits, int count) {
  if (count >= int(digits.size())) return false;
  if (count < 0) {
    digits.clear();
    return false;
  }
  const bool up = digits[size_t(count)] >= '5';
  digits.resize(size_t(count));
  if (!up) return false;
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// A value rounded to some digits: digits without trailing meaning, the power
// of ten of the first; empty digits mean zero.
struct TRounded {
  std::string Digits;
  int Exponent = 0;
  bool Negative = false;
};

TRounded RoundedTo(const TDecimalExpansion& expansion, int digitCount) {
  TRounded rounded;
  rounded.Negative = expansion.Negative;
  if (expansion.Zero) return rounded;
  rounded.Digits.assign(expansion.Digits, TDecimalExpansion::kDigits);
  rounded.Exponent = expansion.Exponent;
  if (RoundAwayFromZero(rounded.Digits, digitCount)) ++rounded.Exponent;
  while (!rounded.Digits.empty() && rounded.Digits.back() == '0') rounded.Digits.pop_back();
  return rounded;
}

std::string ExponentText(int exponent, int exponentDigits) {
  std::string text = std::to_string(std::abs(exponent));
  if (int(text.size()) < exponentDigits) text.insert(0, size_t(exponentDigits) - text.size(), '0');
  return (exponent < 0 ? "-" : "") + text;
}

// digits (no trailing zeros) of a value whose first digit stands for 10^exponent.
std::string PlainText(const std::string& digits, int exponent, int decimals, char separator) {
  std::string integer;
  std::string fraction;
  if (exponent < 0) {
    integer = "0";
    fraction.assign(size_t(-exponent - 1), '0');
    fraction += digits;
  } else {
    const size_t integerDigits = size_t(exponent) + 1;
    integer = digits.substr(0, std::min(integerDigits, digits.size()));
    integer.append(integerDigits - integer.size(), '0');
    if (digits.size() > integerDigits) fraction = digits.substr(integerDigits);
  }
  if (decimals >= 0) {
    fraction.resize(size_t(decimals), '0');
  } else {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  return fraction.empty() ? integer : integer + separator + fraction;
}

std::string NonFinite(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

int Limited(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

TDecimalExpansion DecimalExpansion(long double value) {
  static_assert(sizeof(long double) >= 10, "x87 extended long double");
  TDecimalExpansion expansion;
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  uint64_t mantissa = 0;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  uint16_t signAndExponent = 0;
  std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
  expansion.Negative = (signAndExponent & 0x8000u) != 0;
  if (mantissa == 0) return expansion;
  const int biased = signAndExponent & 0x7FFF;
  const int power = (biased == 0 ? 1 : biased) - kExponentBias - kMantissaBits;

  TBigDecimal number(mantissa);
  constexpr uint32_t kTwoTo29 = 536870912u;
  constexpr uint32_t kFiveTo12 = 244140625u;
  if (power >= 0) {
    number.MultiplyPower(2, kTwoTo29, 29, power);
  } else {
    number.MultiplyPower(5, kFiveTo12, 12, -power);
  }
  std::string digits = number.Digits();
  int exponent = int(digits.size()) - 1 + (power < 0 ? power : 0);

  // Correct rounding to 18 digits: half to even on the exact tail.
  if (digits.size() > size_t(TDecimalExpansion::kDigits)) {
    const std::string tail = digits.substr(TDecimalExpansion::kDigits);
    digits.resize(TDecimalExpansion::kDigits);
    const bool aboveHalf = tail[0] > '5' || (tail[0] == '5' && tail.find_first_not_of('0', 1) != std::string::npos);
    const bool half = tail[0] == '5' && !aboveHalf;
    const bool odd = (digits.back() - '0') % 2 != 0;
    if (aboveHalf || (half && odd)) {
      size_t i = digits.size();
      while (i-- > 0 && digits[i] == '9') digits[i] = '0';
      if (i == size_t(-1)) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      } else {
        ++digits[i];
      }
    }
  }
  digits.resize(TDecimalExpansion::kDigits, '0');
  std::memcpy(expansion.Digits, digits.data(), TDecimalExpansion::kDigits);
  expansion.Exponent = exponent;
  expansion.Zero = false;
  return expansion;
}

std::string FormatGeneral(long double value, int precision, int exponentDigits, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = Limited(precision, 1, TDecimalExpansion::kDigits);
  const TRounded rounded = RoundedTo(DecimalExpansion(value), precision);
  if (rounded.Digits.empty()) return "0";
  const std::string sign = rounded.Negative ? "-" : "";
  constexpr int kSmallestPlainExponent = -4;
  if (rounded.Exponent >= precision || rounded.Exponent < kSmallestPlainExponent) {
    std::string text = sign + rounded.Digits[0];
    if (rounded.Digits.size() > 1) text += separator + rounded.Digits.substr(1);
    return text + "E" + ExponentText(rounded.Exponent, exponentDigits);
  }
  return sign + PlainText(rounded.Digits, rounded.Exponent, -1, separator);
}

std::string FormatFixed(long double value, int precision, int decimals, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = Limited(precision, 1, TDecimalExpansion::kDigits);
  decimals = Limited(decimals, 0, TDecimalExpansion::kDigits);
  const TDecimalExpansion expansion = DecimalExpansion(value);
  // Digits down to the last decimal, but no more than the precision.
  const int kept = expansion.Zero ? 0 : std::min(precision, expansion.Exponent + 1 + decimals);
  TRounded rounded = RoundedTo(expansion, kept);
  if (!rounded.Digits.empty() && rounded.Exponent >= precision) {
    return FormatGeneral(value, precision, decimals, separator);
  }
  const std::string sign = rounded.Negative && !rounded.Digits.empty() ? "-" : "";
  if (rounded.Digits.empty()) rounded.Exponent = 0;
  return sign + PlainText(rounded.Digits.empty() ? "0" : rounded.Digits, rounded.Exponent, decimals, separator);
}

}  // namespace korvast
