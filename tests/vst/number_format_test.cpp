// The readout's number texts: general and fixed formats, rounding half away
// from zero on the exact decimal expansion, the separator, and independence
// from the process's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "decimal_separator_support.h"
#include "vst/number_format.h"

namespace korvast::testing {
namespace {

struct TFormatCase {
  long double Value;
  int Precision;
  int Digits;
  const char* General;  // nullptr: not checked
  const char* Fixed;
};

TEST(NumberFormatTest, GeneralAndFixedTexts) {
  const TFormatCase kCases[] = {
      {43.19L, 2, 2, "43", nullptr},
      {2.5L, 2, 2, "2.5", nullptr},
      {99.7L, 2, 2, "1E02", nullptr},
      {0.0000000015L, 2, 2, "1.5E-09", nullptr},
      {0.0L, 2, 2, "0", nullptr},
      {-0.0L, 3, 1, "0", "0.0"},
      {100.0L, 3, 2, "100", nullptr},
      {10.0L, 2, 2, "10", nullptr},
      {12.25L, 3, 2, "12.3", nullptr},  // exactly half: away from zero
      {0.00012345L, 3, 2, "0.000123", nullptr},
      {0.000099996L, 2, 2, "0.0001", nullptr},  // rounds up to the plain range
      {0.00009L, 2, 2, "9E-05", nullptr},
      {1234567.0L, 3, 0, "1.23E6", nullptr},
      {-43.5L, 2, 2, "-44", nullptr},
      {12.34L, 3, 1, nullptr, "12.3"},
      {0.0L, 3, 1, nullptr, "0.0"},
      {999.7L, 3, 0, nullptr, "1E3"},
      {999.4L, 3, 0, nullptr, "999"},
      {1.55L, 2, 1, nullptr, "1.6"},
      {0.06L, 3, 1, nullptr, "0.1"},
      {-0.04L, 3, 1, nullptr, "0.0"},  // rounds to zero: no sign
      {-3.25L, 3, 1, nullptr, "-3.3"},
      {18.0L, 3, 1, nullptr, "18.0"},
      {4.9999L, 3, 2, nullptr, "5.00"},
      {99.96L, 3, 1, nullptr, "100.0"},  // rounded at 3 significant digits, then padded
      {1010.0L * 0.001L, 2, 1, nullptr, "1.0"},
      {99.94L, 3, 1, nullptr, "99.9"},
      {123.45L, 3, 1, nullptr, "123.0"},  // no more than 3 significant digits, then padded
      {std::numeric_limits<long double>::infinity(), 3, 1, "INF", "INF"},
      {-std::numeric_limits<long double>::infinity(), 3, 1, "-INF", "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), 3, 1, "NAN", "NAN"},
  };
  for (const TFormatCase& c : kCases) {
    if (c.General != nullptr) {
      EXPECT_EQ(FormatGeneral(c.Value, c.Precision, c.Digits), c.General) << double(c.Value);
    }
    if (c.Fixed != nullptr) {
      EXPECT_EQ(FormatFixed(c.Value, c.Precision, c.Digits), c.Fixed) << double(c.Value);
    }
  }
}

TEST(NumberFormatTest, SeparatorIsTheCallersChoice) {
  EXPECT_EQ(FormatGeneral(2.5L, 2, 2, ','), "2,5");
  EXPECT_EQ(FormatGeneral(0.0000000015L, 2, 2, ','), "1,5E-09");
  EXPECT_EQ(FormatFixed(12.34L, 3, 1, ','), "12,3");
  EXPECT_EQ(FormatFixed(0.0L, 3, 1, ','), "0,0");
}

// Qt hosts set LC_NUMERIC from the user's locale; the texts do not follow it.
TEST(NumberFormatTest, TextsIgnoreTheProcessLocale) {
  ASSERT_TRUE(SetProcessLocaleWithComma()) << "no locale with a decimal comma";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 12.34);
  ASSERT_STREQ(probe, "12,3") << "the C library writes the comma now";
  EXPECT_EQ(FormatFixed(12.34L, 3, 1), "12.3");
  EXPECT_EQ(FormatGeneral(2.5L, 2, 2), "2.5");
  std::setlocale(LC_NUMERIC, "C");
}

// The expansion is exact: single values that print alike in double
// precision keep their own digits.
TEST(NumberFormatTest, DecimalExpansionIsExact) {
  const TDecimalExpansion tenth = DecimalExpansion(0.1f);
  EXPECT_EQ(std::string(tenth.Digits, TDecimalExpansion::kDigits), "100000001490116119");
  EXPECT_EQ(tenth.Exponent, -1);
  const TDecimalExpansion big = DecimalExpansion(3.0e38L);
  EXPECT_EQ(std::string(big.Digits, 3), "300");
  EXPECT_EQ(big.Exponent, 38);
  const TDecimalExpansion tiny = DecimalExpansion(1.4e-45f);  // the smallest single
  EXPECT_EQ(std::string(tiny.Digits, 4), "1401");
  EXPECT_EQ(tiny.Exponent, -45);
  // Half-way at the 18th digit goes to even.
  const TDecimalExpansion half = DecimalExpansion(0.5L + 0x1p-62L);
  EXPECT_FALSE(half.Zero);
  EXPECT_TRUE(DecimalExpansion(0.0L).Zero);
  EXPECT_TRUE(DecimalExpansion(-0.0L).Negative);
}

}  // namespace
}  // namespace korvast::testing
