// TLowShelfFilter: the low-shelf form.
#include "dsp/low_shelf_filter.h"

#include <cmath>

#include "dsp/deterministic_math.h"

namespace korvast {

TLowShelfFilter::TLowShelfFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

TLowShelfFilter::TLowShelfFilter(int32_t value) : TIIRFilter(value) {
  SetKind(kKind);
  FFilterName = kName;
}

TLowShelfFilter::TLowShelfFilter(int32_t value, const TIIRFilter* source)
    : TLowShelfFilter(value) {
  // Runs after the delegated constructor has set the kind and name.
  FinishCreateFrom(source);
}

void TLowShelfFilter::CalcCoefficients() {
  const double a = LimitedGainFactor(FGainFactor);
  const double c = DetCos(LimitedW0(FW0));
  const double p = a + 1.0;
  const double m = a - 1.0;
  const double s = (2.0 * std::sqrt(a)) * FAlpha;
  // Dividing by the cookbook's a0 here makes it 1, so it needs no slot.
  const double r = 1.0 / ((p + m * c) + s);
  FTargetCoefficients[kB0] = static_cast<float>((a * ((p - m * c) + s)) * r);
  FTargetCoefficients[kB1] = static_cast<float>(((2.0 * a) * (m - p * c)) * r);
  FTargetCoefficients[kB2] = static_cast<float>((a * ((p - m * c) - s)) * r);
  // Both feedback terms are stored negated against the cookbook. With a = 1, m is 0 and p is 2, so
  // kB0 is 1, kA1 is -kB1 and kA2 is -kB2: a flat response.
  FTargetCoefficients[kA1] = static_cast<float>((2.0 * (m + p * c)) * r);
  FTargetCoefficients[kA2] = static_cast<float>((-((p + m * c) - s)) * r);
  PublishTargets();
}

}  // namespace korvast
