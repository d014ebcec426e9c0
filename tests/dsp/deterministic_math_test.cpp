// The deterministic elementary functions: correctly rounded references,
// special values, exact cases, and a dense comparison with the C library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "dsp/deterministic_math.h"
#include "filter_test_support.h"

namespace korvast::test {
namespace {

// These constants serve as arguments and as expected results. An expected kInf demands a real
// overflow or pole, and an expected kNaN stands for any NaN, because the checks test it with
// isnan.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
// The smallest positive double, 2^-1074. Rows that expect it fail if a result is flushed to zero
// or loses its last subnormal bit.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

using TUnary = double (*)(double);

// Results rounded to nearest from 2000-bit arithmetic
// (src/dsp/make_math_tables.py --test-references).
TEST(DeterministicMath, WithinOneUlpOfCorrectlyRoundedReferences) {
  // The function pointer lets one loop check all the one-argument functions. Name only labels a
  // failure.
  struct TRow {
    const char* Name;
    TUnary Function;
    // Argument and Expected are written as hexadecimal literals, which state every bit, so no
    // decimal conversion can shift a reference by an ulp.
    double Argument;
    double Expected;
  };
  // Rows sit where an algorithm is most easily wrong. 0x1.921fb54442d18p+0 is the double nearest
  // pi/2, so its cosine is about 6.1e-17 and not 0, which a reduction using pi as a plain double
  // would miss. Arguments near 2^996 need far more bits of pi still. DetExp at -744 and -745 must
  // give two and one times 2^-1074.
  const TRow rows[] = {
    {"DetSin", DetSin, 0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2},
    {"DetSin", DetSin, -0x1.4000000000000p+0, -0x1.e5e14fe11418cp-1},
    {"DetSin", DetSin, 0x1.8000000000000p+1, 0x1.210386db6d55bp-3},
    {"DetSin", DetSin, 0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16},
    {"DetSin", DetSin, 0x1.e848000000000p+19, -0x1.6664b2568d867p-2},
    {"DetSin", DetSin, -0x1.0000180000000p+20, -0x1.edfd304b953b9p-1},
    {"DetSin", DetSin, 0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1},
    {"DetSin", DetSin, 0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1},
    {"DetSin", DetSin, 0x1.921fb54442d18p+0, 0x1.0000000000000p+0},
    {"DetSin", DetSin, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
    {"DetSin", DetSin, 0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0},
    {"DetCos", DetCos, 0x1.0000000000000p-1, 0x1.c1528065b7d50p-1},
    {"DetCos", DetCos, -0x1.0000000000000p+1, -0x1.aa22657537205p-2},
    {"DetCos", DetCos, 0x1.4000000000000p+3, -0x1.ad9ac890c6b1fp-1},
    {"DetCos", DetCos, 0x1.86a0000000000p+16, -0x1.ffac3841b3da7p-1},
    {"DetCos", DetCos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
    {"DetCos", DetCos, 0x1.0f0cf064dd592p+73, 0x1.0be2cef01c8f4p-1},
    {"DetCos", DetCos, -0x1.4e718d7d7625ap+664, 0x1.87b4df51f679ep-1},
    {"DetCos", DetCos, 0x1.4f8b588e368f1p-17, 0x1.ffffffff920c8p-1},
    {"DetSinh", DetSinh, 0x1.4f8b588e368f1p-17, 0x1.4f8b588e4e940p-17},
    {"DetSinh", DetSinh, 0x1.3333333333333p-2, 0x1.37d42af54b926p-2},
    {"DetSinh", DetSinh, -0x1.f5c28f5c28f5cp-2, -0x1.050a6475c00eap-1},
    {"DetSinh", DetSinh, 0x1.0000000000000p-1, 0x1.0acd00fe63b97p-1},
    {"DetSinh", DetSinh, 0x1.8000000000000p-1, 0x1.a506b2dd3c690p-1},
    {"DetSinh", DetSinh, -0x1.c000000000000p+1, -0x1.08ae99f364f3bp+4},
    {"DetSinh", DetSinh, 0x1.5e66666666666p+4, 0x1.82afcca727c17p+30},
    {"DetSinh", DetSinh, 0x1.6800000000000p+4, 0x1.604b68cf05f66p+31},
    {"DetSinh", DetSinh, 0x1.2c00000000000p+8, 0x1.c05c0a7166b4ap+431},
    {"DetSinh", DetSinh, -0x1.6300000000000p+9, -0x1.3e21a464507f9p+1023},
    {"DetExp", DetExp, 0x1.b7cdfd9d7bdbbp-34, 0x1.000000006df38p+0},
    {"DetExp", DetExp, -0x1.3333333333333p-2, 0x1.7b4c869c37c05p-1},
    {"DetExp", DetExp, 0x1.0000000000000p+0, 0x1.5bf0a8b145769p+1},
    {"DetExp", DetExp, 0x1.61e4f765fd8aep-7, 0x1.02c79fe977684p+0},
    {"DetExp", DetExp, 0x1.62ccccccccccdp+6, 0x1.f4705bbffae5cp+127},
    {"DetExp", DetExp, -0x1.9200000000000p+6, 0x1.01a0e5643644fp-145},
    {"DetExp", DetExp, 0x1.62d999999999ap+9, 0x1.d75ae7a50ee14p+1023},
    {"DetExp", DetExp, -0x1.6233333333333p+9, 0x0.ff15b469edf89p-1022},
    {"DetExp", DetExp, -0x1.7400000000000p+9, 0x0.0000000000002p-1022},
    {"DetExp", DetExp, -0x1.7480000000000p+9, 0x0.0000000000001p-1022},
    {"DetLn", DetLn, 0x1.0000000000000p-1, -0x1.62e42fefa39efp-1},
    {"DetLn", DetLn, 0x1.0000000000000p+1, 0x1.62e42fefa39efp-1},
    {"DetLn", DetLn, 0x1.4000000000000p+3, 0x1.26bb1bbb55516p+1},
    {"DetLn", DetLn, 0x1.000000006df38p+0, 0x1.b7cdffffa18d8p-34},
    {"DetLn", DetLn, 0x1.ffffffff24190p-1, -0x1.b7ce00005e728p-34},
    {"DetLn", DetLn, 0x1.56e1fc2f8f359p-997, -0x1.5963447f87fb5p+9},
    {"DetLn", DetLn, 0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
    {"DetLn", DetLn, 0x1.e42d130773b76p+1023, 0x1.62dd08fdc6f88p+9},
    {"DetLn", DetLn, 0x1.6666666666666p-1, -0x1.6d3c324e13f50p-2},
    {"DetLn", DetLn, 0x1.7333333333333p+0, 0x1.7c7b282d0d46bp-2},
    {"DetLog10", DetLog10, 0x1.0000000000000p+1, 0x1.34413509f79ffp-2},
    {"DetLog10", DetLog10, 0x1.0624dd2f1a9fcp-10, -0x1.8000000000000p+1},
    {"DetLog10", DetLog10, 0x1.e000000000000p+2, 0x1.c00807a887100p-1},
    {"DetLog10", DetLog10, 0x0.012688b70e62bp-1022, -0x1.3600000000000p+8},
    {"DetLog10", DetLog10, 0x1.7e43c8800759cp+996, 0x1.2c00000000000p+8},
    {"DetLog10", DetLog10, 0x1.000001ad7f29bp+0, 0x1.750e5ca0b1098p-25},
    {"DetLog10", DetLog10, 0x1.fae147ae147aep-1, -0x1.1e0d4874f92f2p-8},
    {"DetLog10", DetLog10, 0x1.d6f3454000000p+26, 0x1.02edb0d141289p+3},
  };
  for (const TRow& row : rows) {
    EXPECT_LE(UlpDistance(row.Function(row.Argument), row.Expected), 1.0)
        << row.Name << "(" << std::hexfloat << row.Argument << ") = " << row.Function(row.Argument)
        << ", expected " << row.Expected;
  }
}

TEST(DeterministicMath, PowWithinOneUlpOfCorrectlyRoundedReferences) {
  struct TRow {
    double Base, Exponent, Expected;
  };
  // The fourth row raises a base just under 1 (about 1 - 1e-6) to the power 10,000,000. Any
  // relative error in the logarithm's small value is carried into an exponent near -10, so the
  // logarithm must hold more than double precision. The fifth row is (-3)^5 = -243, where the sign
  // comes from the odd exponent.
  const TRow rows[] = {
    {0x1.4000000000000p+3, 0x1.258bfb4b65592p-3, 0x1.6419e461ad06cp+0},
    {0x1.4000000000000p+3, -0x1.3333333333333p-3, 0x1.6a77deae8ab8ap-1},
    {0x1.4000000000000p+1, -0x1.2c40000000000p+8, 0x1.10af431e46d7cp-397},
    {0x1.ffffde7210be9p-1, 0x1.312d000000000p+23, 0x1.7cd71e892427cp-15},
    {-0x1.8000000000000p+1, 0x1.4000000000000p+2, -0x1.e600000000000p+7},
    {0x1.c000000000000p+2, 0x1.5555555555555p-2, 0x1.e9b5dba58189dp+0},
    {0x1.4f8b588e368f1p-17, 0x1.ec00000000000p+5, 0x1.6bd3d7ae36ec3p-1022},
    {0x1.8000000000000p+0, 0x1.a900000000000p+10, 0x1.5a63b3b6d05e3p+994},
  };
  for (const TRow& row : rows) {
    EXPECT_LE(UlpDistance(DetPow(row.Base, row.Exponent), row.Expected), 1.0)
        << std::hexfloat << row.Base << " ^ " << row.Exponent;
  }
}

TEST(DeterministicMath, SpecialValues) {
  struct TRow {
    const char* Name;
    TUnary Function;
    double Argument;
    double Expected;  // NaN means any NaN
  };
  // The overflow rows sit just past the real thresholds. exp overflows above about 709.78, so
  // 709.8 gives infinity. sinh is about half of exp and lasts until about 710.48, so 711 overflows
  // while the -710 row among the references stays finite. At -746 exp is less than half the
  // smallest subnormal and rounds to 0.
  const TRow rows[] = {
      {"DetSin", DetSin, kNaN, kNaN},       {"DetSin", DetSin, kInf, kNaN},
      {"DetSin", DetSin, -kInf, kNaN},      {"DetSin", DetSin, -0.0, -0.0},
      {"DetSin", DetSin, 0.0, 0.0},         {"DetSin", DetSin, kTiny, kTiny},
      {"DetCos", DetCos, kNaN, kNaN},       {"DetCos", DetCos, kInf, kNaN},
      {"DetCos", DetCos, -0.0, 1.0},        {"DetCos", DetCos, kTiny, 1.0},
      {"DetSinh", DetSinh, kNaN, kNaN},     {"DetSinh", DetSinh, kInf, kInf},
      {"DetSinh", DetSinh, -kInf, -kInf},   {"DetSinh", DetSinh, -0.0, -0.0},
      {"DetSinh", DetSinh, 711.0, kInf},    {"DetSinh", DetSinh, -1e300, -kInf},
      {"DetExp", DetExp, kNaN, kNaN},       {"DetExp", DetExp, kInf, kInf},
      {"DetExp", DetExp, -kInf, 0.0},       {"DetExp", DetExp, 0.0, 1.0},
      {"DetExp", DetExp, -0.0, 1.0},        {"DetExp", DetExp, 709.8, kInf},
      {"DetExp", DetExp, -746.0, 0.0},      {"DetExp", DetExp, 1e300, kInf},
      {"DetLn", DetLn, kNaN, kNaN},         {"DetLn", DetLn, -1.0, kNaN},
      {"DetLn", DetLn, -kInf, kNaN},        {"DetLn", DetLn, 0.0, -kInf},
      {"DetLn", DetLn, -0.0, -kInf},        {"DetLn", DetLn, kInf, kInf},
      {"DetLn", DetLn, 1.0, 0.0},           {"DetLog10", DetLog10, kNaN, kNaN},
      {"DetLog10", DetLog10, -2.0, kNaN},   {"DetLog10", DetLog10, 0.0, -kInf},
      {"DetLog10", DetLog10, kInf, kInf},   {"DetLog10", DetLog10, 1.0, 0.0},
  };
  for (const TRow& row : rows) {
    const double y = row.Function(row.Argument);
    // NaN is handled first because it compares unequal to everything and its sign and payload bits
    // are left open here.
    if (std::isnan(row.Expected)) {
      EXPECT_TRUE(std::isnan(y)) << row.Name << "(" << row.Argument << ") = " << y;
    } else {
      // Comparing bit patterns tells -0.0 from 0.0, which == treats as equal. Without it the
      // signed-zero rows would check nothing about the sign.
      EXPECT_EQ(DoubleBits(y), DoubleBits(row.Expected))
          << row.Name << "(" << row.Argument << ") = " << y;
    }
  }
}

TEST(DeterministicMath, PowSpecialValues) {
  struct TRow {
    double Base, Exponent, Expected;
  };
  // A zero exponent or a base of 1 gives 1 even when the other operand is NaN. A negative base,
  // zero and infinity included, passes its sign on only for an odd integer exponent: (-0)^3 is -0,
  // but (-0)^2 and (-0)^0.5 are +0. A finite negative base with a fractional exponent, such as
  // (-8)^(1/3), is NaN.
  const TRow rows[] = {
      {kNaN, 0.0, 1.0},     {kNaN, -0.0, 1.0},   {1.0, kNaN, 1.0},    {1.0, kInf, 1.0},
      {kNaN, 2.0, kNaN},    {2.0, kNaN, kNaN},   {-1.0, kInf, 1.0},   {-1.0, -kInf, 1.0},
      {0.5, kInf, 0.0},     {0.5, -kInf, kInf},  {2.0, kInf, kInf},   {2.0, -kInf, 0.0},
      {-8.0, 1.0 / 3, kNaN}, {-2.0, 3.0, -8.0},  {-2.0, 2.0, 4.0},    {-2.0, -1.0, -0.5},
      {0.0, 3.0, 0.0},      {-0.0, 3.0, -0.0},   {-0.0, 2.0, 0.0},    {-0.0, 0.5, 0.0},
      {0.0, -3.0, kInf},    {-0.0, -3.0, -kInf}, {-0.0, -2.0, kInf},  {-0.0, -0.5, kInf},
      {kInf, 2.0, kInf},    {kInf, -2.0, 0.0},   {-kInf, 3.0, -kInf}, {-kInf, 2.0, kInf},
      {-kInf, -3.0, -0.0},  {-kInf, -2.0, 0.0},  {10.0, 400.0, kInf}, {10.0, -400.0, 0.0},
      {-10.0, 401.0, -kInf}, {2.0, 1e300, kInf}, {kMax, 2.0, kInf},   {2.0, -1074.0, kTiny},
  };
  for (const TRow& row : rows) {
    const double y = DetPow(row.Base, row.Exponent);
    if (std::isnan(row.Expected)) {
      EXPECT_TRUE(std::isnan(y)) << row.Base << " ^ " << row.Exponent << " = " << y;
    } else {
      // Bits again, so that results such as (-inf)^-3 = -0 are checked for their sign.
      EXPECT_EQ(DoubleBits(y), DoubleBits(row.Expected))
          << row.Base << " ^ " << row.Exponent << " = " << y;
    }
  }
}

TEST(DeterministicMath, ExactCases) {
  double power = 1;
  // 10^22 is the last exact power because 5^22, about 2.4e15, still fits in 53 bits and 5^23 does
  // not. The repeated product therefore carries no rounding into any tested value; the
  // multiplication after k = 22 does round, but its result is never used.
  for (int k = 0; k <= 22; ++k, power *= 10) {  // 10^k is exact up to 10^22
    EXPECT_EQ(DetLog10(power), k);
    EXPECT_EQ(DetPow(10.0, k), power);
  }
  // These are all the finite powers of two, subnormals included. ASSERT stops at the first miss,
  // so a broken scaling step does not print up to 2098 failures.
  for (int k = -1074; k <= 1023; ++k) {
    ASSERT_EQ(DetPow(2.0, k), std::ldexp(1.0, k)) << k;
  }
  EXPECT_EQ(DetPow(9.0, 0.5), 3.0);
  EXPECT_EQ(DetPow(-3.0, 3.0), -27.0);
}

// Dense sweeps against the platform library, which is itself within an ulp
// or so in these ranges. This catches a broken reduction branch or
// polynomial anywhere in the range, not just at the reference points.
TEST(DeterministicMath, DenseSweepsAgreeWithThePlatformLibrary) {
  struct TSweep {
    const char* Name;
    TUnary Function;
    // Captureless lambdas convert to this pointer type and pick the double overload of the
    // overloaded std functions.
    double (*Platform)(double);
    // With LogScale set, these bound the power of ten and not x itself: -300 to 300 means x from
    // 1e-300 to 1e300.
    double Low, High;
    bool LogScale;
    // Next to multiples of pi some platforms' sin and cos (x87 fsin) lose
    // relative accuracy; there only the absolute error is compared.
    bool AbsoluteNearZero;
  };
  // The DetExp range reaches subnormal results at its low end (below about -708.4) and stops short
  // of overflow at its high end.
  const TSweep sweeps[] = {
      {"DetSin", DetSin, [](double x) { return std::sin(x); }, -40, 40, false, true},
      {"DetCos", DetCos, [](double x) { return std::cos(x); }, -40, 40, false, true},
      {"DetSinh", DetSinh, [](double x) { return std::sinh(x); }, -30, 30, false, false},
      {"DetExp", DetExp, [](double x) { return std::exp(x); }, -740, 705, false, false},
      {"DetLn", DetLn, [](double x) { return std::log(x); }, -300, 300, true, false},
      {"DetLog10", DetLog10, [](double x) { return std::log10(x); }, -300, 300, true, false},
  };
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // may map the same bits to other values in another library.
  std::mt19937_64 rng(12345);
  for (const TSweep& s : sweeps) {
    std::uniform_real_distribution<double> u(s.Low, s.High);
    double worst = 0, worstAt = 0;
    for (int i = 0; i < 200000; ++i) {
      // Drawing the exponent gives every decade an equal share. A uniform x would fall in the top
      // decade nine times out of ten.
      const double x = s.LogScale ? std::pow(10.0, u(rng)) : u(rng);
      const double mine = s.Function(x), platform = s.Platform(x);
      double d = UlpDistance(mine, platform);
      // This loosens the check only for results below 0.25. Between 0.25 and 0.5 doubles lie 2^-54
      // apart, so a difference of 2^-53 is two ulps and passes anyway; closer to zero the same
      // difference spans ever more ulps.
      if (s.AbsoluteNearZero && std::fabs(mine - platform) <= 0x1p-53) d = 0;
      // Only the worst point is kept, so a failing function gives one message with its argument
      // and not thousands.
      if (d > worst) {
        worst = d;
        worstAt = x;
      }
    }
    EXPECT_LE(worst, 2.0) << s.Name << " at " << std::hexfloat << worstAt;
  }
  // The extremes are 100^60 and 0.01^60, or 1e120 and 1e-120, so overflow and subnormal results
  // never enter this comparison.
  std::uniform_real_distribution<double> base(0.01, 100), exponent(-60, 60);
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    // Separate declarators fix the order of the two draws. As arguments of one call they could be
    // drawn in either order, and the points would vary by compiler.
    const double b = base(rng), e = exponent(rng);
    worst = std::max(worst, UlpDistance(DetPow(b, e), std::pow(b, e)));
  }
  EXPECT_LE(worst, 2.0) << "DetPow";
}

// Odd and even symmetry hold exactly, whatever the reduction path.
TEST(DeterministicMath, SymmetriesAreExact) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> exponent(-30, 300);
  for (int i = 0; i < 20000; ++i) {
    // x runs from about 1e-9 to 2.5e90, spread evenly over the powers of two, so both small
    // arguments and those needing heavy reduction occur.
    const double x = std::pow(2.0, exponent(rng)) * 1.2345;
    ASSERT_EQ(DetSin(-x), -DetSin(x)) << x;
    ASSERT_EQ(DetCos(-x), DetCos(x)) << x;
    // Beyond about 710.48 sinh is infinite, so larger x would only compare infinities.
    if (x < 720) {
      ASSERT_EQ(DetSinh(-x), -DetSinh(x)) << x;
    }
    // The one-ulp tolerance of the reference test would accept a value just above 1 at pi/2. This
    // bound does not, which matters to callers that take sqrt(1 - s * s) or an arcsine.
    ASSERT_LE(std::fabs(DetSin(x)), 1.0);
    ASSERT_LE(std::fabs(DetCos(x)), 1.0);
  }
}

}  // namespace
}  // namespace korvast::test
