// THighShelfFilter: the high-shelf form.
#include "dsp/high_shelf_filter.h"

#include <cmath>

#include "dsp/deterministic_math.h"

namespace korvast {

THighShelfFilter::THighShelfFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

THighShelfFilter::THighShelfFilter(int32_t value) : TIIRFilter(value) {
  SetKind(kKind);
  FFilterName = kName;
}

// Delegation sets the kind and name first, and CopyFrom leaves both alone, so a source of another
// form still yields a high shelf.
THighShelfFilter::THighShelfFilter(int32_t value, const TIIRFilter* source)
    : THighShelfFilter(value) {
  FinishCreateFrom(source);
}

void THighShelfFilter::CalcCoefficients() {
  const double a = LimitedGainFactor(FGainFactor);
  const double c = DetCos(LimitedW0(FW0));
  const double p = a + 1.0;
  const double m = a - 1.0;
  const double s = (2.0 * std::sqrt(a)) * FAlpha;
  // p - m * c equals a(1 - c) + (1 + c), so with the limited a and a positive FAlpha the divisor
  // stays above zero. At a = 1, m is 0, which gives b0 = 1, b1 = -a1' and b2 = -a2': the signal
  // passes unchanged.
  const double r = 1.0 / ((p - m * c) + s);
  FTargetCoefficients[kB0] = static_cast<float>((a * ((p + m * c) + s)) * r);
  FTargetCoefficients[kB1] = static_cast<float>(((-2.0 * a) * (m + p * c)) * r);
  FTargetCoefficients[kB2] = static_cast<float>((a * ((p + m * c) - s)) * r);
  FTargetCoefficients[kA1] = static_cast<float>((-2.0 * (m - p * c)) * r);
  FTargetCoefficients[kA2] = static_cast<float>((-((p - m * c) - s)) * r);
  PublishTargets();
}

}  // namespace korvast
