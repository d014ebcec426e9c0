// Rounding to an integer with halves to the even neighbour, by arithmetic
// rather than through the floating-point unit's rounding mode, which a host
// may have changed.
#pragma once

#include <cmath>

namespace korvast {

inline double RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) return floor + 1.0;
  return floor;
}

}  // namespace korvast
