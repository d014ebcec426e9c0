// Elementary functions from IEEE double arithmetic only (see the header).
//
// Method: every function reduces its argument exactly or in double-double
// (an unevaluated sum hi + lo carrying about 106 bits), evaluates a short
// Taylor polynomial on the small remainder, and rounds once at the end. The
// tables below are mathematical constants; make_math_tables.py beside this
// file prints them.
#include "dsp/deterministic_math.h"

#include <cstdint>
#include <cstring>

namespace korvast {
namespace {

constexpr uint64_t kSignMask = 0x8000000000000000ull;
constexpr uint64_t kMantissaMask = 0x000FFFFFFFFFFFFFull;

// Double-double value: Hi + Lo with |Lo| at most half an ulp of Hi.
struct TDD {
  double Hi;
  double Lo;
};

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double FromBits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

const double kInf = FromBits(0x7FF0000000000000ull);
const double kNaN = FromBits(0x7FF8000000000000ull);

bool IsNan(double x) { return x != x; }
double Abs(double x) { return FromBits(Bits(x) & ~kSignMask); }
bool SignBit(double x) { return (Bits(x) & kSignMask) != 0; }

// a + b exactly, for any magnitudes.
TDD TwoSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  const double aPart = s - bPart;
  return {s, (a - aPart) + (b - bPart)};
}

// a + b exactly, when |a| >= |b| or a is zero.
TDD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Splits a into two halves of 26 significant bits each (Veltkamp), scaling
// huge values first so that the splitting product cannot overflow.
void Split(double a, double& hi, double& lo) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  constexpr double kHuge = 0x1p995;
  double scale = 1.0;
  if (Abs(a) > kHuge) {
    a *= 0x1p-28;
    scale = 0x1p28;
  }
  const double t = kSplitter * a;
  hi = t - (t - a);
  lo = a - hi;
  hi *= scale;
  lo *= scale;
}

// a * b exactly (Dekker), as long as the product neither overflows nor
// underflows.
TDD TwoProd(double a, double b) {
  const double p = a * b;
  double aHi, aLo, bHi, bLo;
  Split(a, aHi, aLo);
  Split(b, bHi, bLo);
  const double err = (((aHi * bHi - p) + aHi * bLo) + aLo * bHi) + aLo * bLo;
  return {p, err};
}

// 2^k for a normal exponent.
double Pow2(int k) { return FromBits(static_cast<uint64_t>(k + 1023) << 52); }

// x * 2^k with a single rounding even when the result is subnormal.
double ScaleB(double x, int k) {
  if (k > 1023) {
    if (k > 1100) k = 1100;
    return (x * Pow2(k - 600)) * 0x1p600;
  }
  if (k < -1022) {
    if (k < -1200) k = -1200;
    return (x * Pow2(k + 600)) * 0x1p-600;
  }
  return x * Pow2(k);
}

// Round half away from zero, for values well inside the int range.
int RoundToInt(double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); }

// ---- exponential -----------------------------------------------------------

// ln 2 / 32 split so that n * kLn2Over32Hi is exact for |n| < 2^16.
constexpr double kLn2Over32Hi = 0x1.62e42fefa0000p-6;
constexpr double kLn2Over32Lo = 0x1.cf79abc9e3b3ap-45;
constexpr double k32OverLn2 = 0x1.71547652b82fep+5;

// 2^(j/32) for j = 0..31, as double-double.
constexpr TDD kExp2Table[32] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
};

// exp(xHi + xLo) = (result.Hi + result.Lo) * 2^k, with the result in about
// [0.98, 2) and a relative error near 2^-59. Needs |xHi| below about 750.
// x = (32k + j) ln2/32 + r with |r| <= ln2/64, so exp(x) = 2^k 2^(j/32) e^r.
TDD ExpCore(double xHi, double xLo, int& k) {
  const int n = RoundToInt(xHi * k32OverLn2);
  const int j = n & 31;
  k = (n - j) / 32;
  const double dn = n;
  const double r1 = xHi - dn * kLn2Over32Hi;  // exact: both terms are close
  const TDD r2 = TwoSum(r1, -dn * kLn2Over32Lo);
  const TDD r = FastTwoSum(r2.Hi, r2.Lo + xLo);

  // e^r - 1 = r + r^2/2! + ... + r^7/7!; the next term is below 2^-66.
  const double rh = r.Hi;
  const double poly =
      1.0 / 2 +
      rh * (1.0 / 6 + rh * (1.0 / 24 + rh * (1.0 / 120 + rh * (1.0 / 720 + rh * (1.0 / 5040)))));
  const double em1 = rh + (rh * rh * poly + r.Lo * (1.0 + rh));

  const TDD t = kExp2Table[j];
  return FastTwoSum(t.Hi, t.Lo + t.Hi * em1 + t.Lo * em1);
}

// ---- logarithm -------------------------------------------------------------

// ln 2 split so that e * kLn2Hi is exact for any binary exponent e.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// ln(j/32) for j = 23..45, as double-double.
constexpr int kLnTableFirst = 23;
constexpr TDD kLnTable[23] = {
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},
    {0x0.0p+0, 0x0.0p+0},
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},
};

// ln x as double-double for a positive finite x, relative error near 2^-70.
// x = m 2^e with m in (0.707, 1.414]; m = c (1 + u) with c = j/32 near m, and
// ln(m/c) = 2 atanh(s), s = (m - c)/(m + c), |s| < 0.012.
TDD LnCore(double x) {
  uint64_t b = Bits(x);
  int e = static_cast<int>(b >> 52) - 1023;
  if ((b >> 52) == 0) {  // subnormal: make it normal first
    b = Bits(x * 0x1p54);
    e = static_cast<int>(b >> 52) - 1023 - 54;
  }
  double m = FromBits((b & kMantissaMask) | (uint64_t{1023} << 52));
  if (m > kSqrt2) {
    m *= 0.5;
    e += 1;
  }
  const int j = RoundToInt(m * 32);
  const double c = j * (1.0 / 32);
  const double d = m - c;  // exact: m and c are within a factor of two
  const TDD sum = TwoSum(m, c);
  const double sHi = d / sum.Hi;
  const TDD back = TwoProd(sHi, sum.Hi);
  const double sLo = (((d - back.Hi) - back.Lo) - sHi * sum.Lo) / sum.Hi;

  // 2 atanh(s) = 2s + 2s^3 (1/3 + s^2/5 + ... + s^8/11); next term below 2^-70.
  const double z = sHi * sHi;
  const double poly = 1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11))));
  const double tail = 2.0 * sHi * z * poly + 2.0 * sLo;

  const double de = e;
  const TDD lnC = kLnTable[j - kLnTableFirst];
  const TDD a = TwoSum(de * kLn2Hi, lnC.Hi);
  const TDD s = TwoSum(a.Hi, 2.0 * sHi);
  const double lo = a.Lo + s.Lo + ((de * kLn2Lo + lnC.Lo) + tail);
  return FastTwoSum(s.Hi, lo);
}

// 1 / ln 10 as double-double.
constexpr double kInvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kInvLn10Lo = 0x1.95355baaafad3p-57;

// ---- sine and cosine -------------------------------------------------------

constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = sum of these; the first three have at most 33 significant bits so
// that q * part is exact for q < 2^20.
constexpr double kHalfPiParts[4] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34,
                                    0x1.3198a2e000000p-69, 0x1.b839a252049c1p-104};
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
// Below this the short reduction by kHalfPiParts is exact enough.
constexpr double kShortReductionLimit = 0x1p20;

// Fraction bits of 2/pi, most significant first, 32 per word.
constexpr uint32_t kTwoOverPiWords[36] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
};

// |x| = q pi/2 + r with |r| <= pi/4 (r as double-double), q taken mod 4.
struct TReduced {
  TDD R;
  int Quadrant;
};

// 64 bits of a little-endian limb array starting at bit `low` (may be
// negative: missing bits read as zero).
uint64_t BitsFrom(const uint32_t* limbs, int limbCount, int low) {
  uint64_t out = 0;
  for (int i = 0; i < limbCount; ++i) {
    const int offset = 32 * i - low;  // where this limb's bit 0 lands
    if (offset >= 64 || offset <= -32) continue;
    const uint64_t v = limbs[i];
    out |= offset >= 0 ? (v << offset) : (v >> -offset);
  }
  return out;
}

// Reduction for large arguments: multiply the 53-bit integer mantissa by the
// window of 2/pi that matters (earlier bits only add multiples of 4, later
// ones fall below the 2^-127 we keep) in exact integer arithmetic.
TReduced ReduceLarge(double ax) {
  const uint64_t b = Bits(ax);
  const int exponent = static_cast<int>(b >> 52) - 1075;  // ax = mant * 2^exponent
  const uint64_t mant = (b & kMantissaMask) | (uint64_t{1} << 52);
  const int firstWord = exponent >= 2 ? (exponent - 2) / 32 : 0;

  constexpr int kWindowWords = 5;
  constexpr int kProductLimbs = kWindowWords + 2;
  uint32_t product[kProductLimbs] = {};
  const uint64_t mantLimbs[2] = {mant & 0xFFFFFFFFu, mant >> 32};
  for (int i = 0; i < kWindowWords; ++i) {
    const uint64_t word = kTwoOverPiWords[firstWord + kWindowWords - 1 - i];
    uint64_t carry = 0;
    for (int m = 0; m < 2; ++m) {
      const uint64_t cur = word * mantLimbs[m] + product[i + m] + carry;
      product[i + m] = static_cast<uint32_t>(cur);
      carry = cur >> 32;
    }
    for (int t = i + 2; carry != 0 && t < kProductLimbs; ++t) {
      const uint64_t cur = product[t] + carry;
      product[t] = static_cast<uint32_t>(cur);
      carry = cur >> 32;
    }
  }

  // product * 2^-fractionBits = ax * 2/pi (mod 4)
  const int fractionBits = 32 * (firstWord + kWindowWords) - exponent;
  int quadrant = static_cast<int>(BitsFrom(product, kProductLimbs, fractionBits) & 3);
  uint64_t fracHi = BitsFrom(product, kProductLimbs, fractionBits - 64);
  uint64_t fracLo = BitsFrom(product, kProductLimbs, fractionBits - 128);
  const bool negative = (fracHi >> 63) != 0;  // fraction >= 1/2: use f - 1
  if (negative) {
    fracLo = ~fracLo + 1;
    fracHi = ~fracHi + (fracLo == 0 ? 1 : 0);
    quadrant += 1;
  }

  // The 128-bit fraction as double-double, 32 bits at a time (each exact).
  const double p0 = static_cast<double>(fracHi >> 32) * 0x1p-32;
  const double p1 = static_cast<double>(fracHi & 0xFFFFFFFFu) * 0x1p-64;
  const double p2 = static_cast<double>(fracLo >> 32) * 0x1p-96;
  const double p3 = static_cast<double>(fracLo & 0xFFFFFFFFu) * 0x1p-128;
  const TDD head = TwoSum(p0, p1);
  const TDD f = FastTwoSum(head.Hi, head.Lo + (p2 + p3));

  const TDD prod = TwoProd(f.Hi, kHalfPiHi);
  TDD r = FastTwoSum(prod.Hi, prod.Lo + (f.Hi * kHalfPiLo + f.Lo * kHalfPiHi));
  if (negative) r = {-r.Hi, -r.Lo};
  return {r, quadrant & 3};
}

TReduced ReduceHalfPi(double ax) {
  if (ax <= kPiOver4) return {{ax, 0.0}, 0};
  if (ax >= kShortReductionLimit) return ReduceLarge(ax);
  const double q = RoundToInt(ax * kTwoOverPi);
  TDD r = {ax - q * kHalfPiParts[0], 0.0};  // exact: both terms are close
  for (int i = 1; i < 4; ++i) {
    const TDD part = TwoProd(q, kHalfPiParts[i]);
    const TDD s = TwoSum(r.Hi, -part.Hi);
    r = FastTwoSum(s.Hi, (s.Lo + r.Lo) - part.Lo);
  }
  return {r, static_cast<int>(q) & 3};
}

// sin(rHi + rLo) for |r| <= pi/4 (slightly more is fine).
double SinKernel(const TDD& r) {
  const double z = r.Hi * r.Hi;
  // (sin r - r) / r^3 = -1/3! + r^2/5! - ... + r^14/17!; next term below 2^-63.
  const double poly =
      -1.0 / 6 +
      z * (1.0 / 120 +
           z * (-1.0 / 5040 +
                z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 +
                          z * (1.0 / 6227020800.0 +
                               z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
  return r.Hi + (r.Hi * z * poly + r.Lo * (1.0 - 0.5 * z));
}

// cos(rHi + rLo) for |r| <= pi/4 (slightly more is fine).
double CosKernel(const TDD& r) {
  const TDD z = TwoProd(r.Hi, r.Hi);
  const double halfZ = 0.5 * z.Hi;
  const double w = 1.0 - halfZ;
  const double wError = ((1.0 - w) - halfZ) - 0.5 * z.Lo;
  // (cos r - 1 + r^2/2) / r^4 = 1/4! - r^2/6! + ... + r^12/16!; next below 2^-58.
  const double zz = z.Hi;
  const double poly =
      1.0 / 24 +
      zz * (-1.0 / 720 +
            zz * (1.0 / 40320 +
                  zz * (-1.0 / 3628800 +
                        zz * (1.0 / 479001600.0 +
                              zz * (-1.0 / 87178291200.0 + zz * (1.0 / 20922789888000.0))))));
  return w + (wError + (zz * zz * poly - r.Hi * r.Lo));
}

// Below these, sin x = x, cos x = 1 and sinh x = x to within half an ulp.
constexpr double kTinyAngle = 0x1p-27;

enum class TIntegerKind { kNotInteger, kEven, kOdd };

// Whether a finite y is an integer, and if so its parity.
TIntegerKind ClassifyInteger(double y) {
  const uint64_t b = Bits(y);
  const int e = static_cast<int>((b >> 52) & 0x7FF) - 1023;
  if (e < 0) return y == 0 ? TIntegerKind::kEven : TIntegerKind::kNotInteger;
  if (e == 0) return (b & kMantissaMask) == 0 ? TIntegerKind::kOdd : TIntegerKind::kNotInteger;
  if (e > 52) return TIntegerKind::kEven;
  const int unitBit = 52 - e;
  if (unitBit > 0 && (b & ((uint64_t{1} << unitBit) - 1)) != 0) return TIntegerKind::kNotInteger;
  return ((b >> unitBit) & 1) != 0 ? TIntegerKind::kOdd : TIntegerKind::kEven;
}

}  // namespace

double DetSin(double x) {
  const double ax = Abs(x);
  if (!(ax < kInf)) return x - x;  // NaN stays NaN, ±Inf gives NaN
  if (ax < kTinyAngle) return x;
  const TReduced red = ReduceHalfPi(ax);
  double s;
  switch (red.Quadrant) {
    case 0: s = SinKernel(red.R); break;
    case 1: s = CosKernel(red.R); break;
    case 2: s = -SinKernel(red.R); break;
    default: s = -CosKernel(red.R); break;
  }
  return SignBit(x) ? -s : s;
}

double DetCos(double x) {
  const double ax = Abs(x);
  if (!(ax < kInf)) return x - x;
  if (ax < kTinyAngle) return 1.0;
  const TReduced red = ReduceHalfPi(ax);
  switch (red.Quadrant) {
    case 0: return CosKernel(red.R);
    case 1: return -SinKernel(red.R);
    case 2: return -CosKernel(red.R);
    default: return SinKernel(red.R);
  }
}

double DetSinh(double x) {
  constexpr double kSeriesLimit = 0.5;
  constexpr double kNoInverseLimit = 22.0;  // beyond, e^-x is below 2^-63 of e^x
  constexpr double kOverflowLimit = 711.0;
  const double ax = Abs(x);
  if (IsNan(x) || ax < kTinyAngle || ax == kInf) return x;
  double result;
  if (ax < kSeriesLimit) {
    // (sinh x - x) / x^3 = 1/3! + x^2/5! + ... + x^14/17!; next term below 2^-70.
    const double z = ax * ax;
    const double poly =
        1.0 / 6 +
        z * (1.0 / 120 +
             z * (1.0 / 5040 +
                  z * (1.0 / 362880 +
                       z * (1.0 / 39916800 +
                            z * (1.0 / 6227020800.0 +
                                 z * (1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    result = ax + ax * z * poly;
  } else if (ax < kNoInverseLimit) {
    int k;
    const TDD t = ExpCore(ax, 0.0, k);
    const double eHi = ScaleB(t.Hi, k);  // exact: k is small
    const double eLo = ScaleB(t.Lo, k);
    const double invHi = 1.0 / eHi;
    const TDD back = TwoProd(invHi, eHi);
    const double invLo = (((1.0 - back.Hi) - back.Lo) - invHi * eLo) / eHi;
    const TDD diff = TwoSum(eHi, -invHi);
    result = 0.5 * (diff.Hi + (diff.Lo + (eLo - invLo)));
  } else if (ax < kOverflowLimit) {
    int k;
    const TDD t = ExpCore(ax, 0.0, k);
    result = ScaleB(t.Hi + t.Lo, k - 1);
  } else {
    result = kInf;
  }
  return SignBit(x) ? -result : result;
}

double DetExp(double x) {
  constexpr double kOverflowLimit = 710.0;
  constexpr double kUnderflowLimit = -746.0;
  if (IsNan(x)) return x;
  if (x > kOverflowLimit) return kInf;
  if (x < kUnderflowLimit) return 0.0;
  int k;
  const TDD t = ExpCore(x, 0.0, k);
  return ScaleB(t.Hi + t.Lo, k);
}

double DetLn(double x) {
  if (IsNan(x)) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return x;
  const TDD l = LnCore(x);
  return l.Hi + l.Lo;
}

double DetLog10(double x) {
  if (IsNan(x)) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return x;
  const TDD l = LnCore(x);
  const TDD p = TwoProd(l.Hi, kInvLn10Hi);
  return p.Hi + (p.Lo + (l.Hi * kInvLn10Lo + l.Lo * kInvLn10Hi));
}

double DetPow(double base, double exponent) {
  if (exponent == 0 || base == 1.0) return 1.0;
  if (IsNan(base) || IsNan(exponent)) return base + exponent;
  const double ax = Abs(base);
  if (Abs(exponent) == kInf) {
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (exponent > 0) ? kInf : 0.0;
  }
  const TIntegerKind kind = ClassifyInteger(exponent);
  double sign = 1.0;
  if (SignBit(base)) {
    if (kind == TIntegerKind::kOdd) {
      sign = -1.0;
    } else if (kind == TIntegerKind::kNotInteger && base != 0 && ax != kInf) {
      return kNaN;
    }
  }
  if (ax == 0) return sign * (exponent < 0 ? kInf : 0.0);
  if (ax == kInf) return sign * (exponent < 0 ? 0.0 : kInf);

  constexpr double kOverflowLimit = 710.0;
  constexpr double kUnderflowLimit = -746.0;
  const TDD l = LnCore(ax);
  const double estimate = exponent * l.Hi;
  if (estimate > kOverflowLimit) return sign * kInf;
  if (estimate < kUnderflowLimit) return sign * 0.0;
  const TDD p = TwoProd(exponent, l.Hi);
  const TDD arg = FastTwoSum(p.Hi, p.Lo + exponent * l.Lo);
  int k;
  const TDD t = ExpCore(arg.Hi, arg.Lo, k);
  return sign * ScaleB(t.Hi + t.Lo, k);
}

}  // namespace korvast
