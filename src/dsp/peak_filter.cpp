// TPeakFilter: the peaking form.
#include "dsp/peak_filter.h"

#include "dsp/deterministic_math.h"

namespace korvast {

TPeakFilter::TPeakFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

TPeakFilter::TPeakFilter(int32_t value) : TIIRFilter(value) {
  // A derived filter's constructor body runs later and replaces both.
  SetKind(kKind);
  FFilterName = kName;
}

TPeakFilter::TPeakFilter(int32_t value, const TIIRFilter* source) : TPeakFilter(value) {
  FinishCreateFrom(source);
}

void TPeakFilter::CalcCoefficients() {
  const double a = LimitedGainFactor(FGainFactor);
  const double alpha = FAlpha;
  const double c = DetCos(LimitedW0(FW0));
  const double q = alpha / a;
  // Divides through by the cookbook's a0. With a = 2 and alpha = 0.5, q is 0.25 and r is 0.8,
  // giving kB0 = 1.6, kB2 = 0 and kA2 = -0.6.
  const double r = 1.0 / (1.0 + q);
  FTargetCoefficients[kB0] = static_cast<float>((1.0 + alpha * a) * r);
  FTargetCoefficients[kB1] = static_cast<float>((-2.0 * c) * r);
  FTargetCoefficients[kB2] = static_cast<float>((1.0 - alpha * a) * r);
  // The feedback terms carry the opposite sign to the cookbook's, so kA1 is -kB1.
  FTargetCoefficients[kA1] = static_cast<float>((2.0 * c) * r);
  FTargetCoefficients[kA2] = static_cast<float>((q - 1.0) * r);
  PublishTargets();
}

}  // namespace korvast
