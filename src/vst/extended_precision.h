// Arithmetic in extended precision (the x87's 64-bit mantissa), the same on
// both targets whatever the host left in the x87 control word: some hosts
// run with 53-bit precision or another rounding mode, which would change the
// results of every long double operation made under them.
#pragma once

#include <cfloat>
#include <cstdint>

namespace korvast {

static_assert(LDBL_MANT_DIG == 64, "long double is the x87 extended format on every target");

// Sets 64-bit precision and round-to-nearest for its lifetime, then puts the
// caller's control word back. Any thread; nests.
class TExtendedPrecision {
 public:
  TExtendedPrecision() {
    FSaved = ControlWord();
    const uint16_t wanted = uint16_t((FSaved & ~kPrecisionAndRounding) | kExtendedNearest);
    if (wanted != FSaved) SetControlWord(wanted);
  }
  ~TExtendedPrecision() {
    if (ControlWord() != FSaved) SetControlWord(FSaved);
  }
  TExtendedPrecision(const TExtendedPrecision&) = delete;
  TExtendedPrecision& operator=(const TExtendedPrecision&) = delete;

  static uint16_t ControlWord() {
    uint16_t word = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
  }
  static void SetControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

  // Precision control bits 8-9 (11: 64-bit mantissa), rounding bits 10-11 (00: nearest).
  static constexpr uint16_t kPrecisionAndRounding = 0x0F00;
  static constexpr uint16_t kExtendedNearest = 0x0300;

 private:
  uint16_t FSaved;
};

// base to an integer power by repeated squaring, a reciprocal for negative
// exponents: the same operations in the same order on every target, where
// the libraries' powl differ in their last bits.
inline long double IntPower(long double base, int32_t exponent) {
  uint32_t n = exponent < 0 ? uint32_t(0) - uint32_t(exponent) : uint32_t(exponent);
  long double result = 1.0L;
  long double square = base;
  while (n != 0) {
    if (n & 1u) result *= square;
    n >>= 1;
    if (n != 0) square *= square;
  }
  return exponent < 0 ? 1.0L / result : result;
}

}  // namespace korvast
