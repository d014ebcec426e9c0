// TMorvinPeakFilter: replaces A and alpha by the voicing's own, then runs the
// peak form. The voicing shrinks the gain the form sees as the bandwidth
// grows and widens the bandwidth with frequency.
#include "dsp/morvin_peak_filter.h"

#include "dsp/deterministic_math.h"

namespace korvast {
namespace {

struct TPeakVoicing {
  double GainShrinkPerBandwidth;  // the form sees G (1 - this * B) dB
  double WidthScale;              // bandwidth scale m
  double WidthPerHzSquared;       // p2
  double WidthBase;               // p0
  double WidthPerHz;              // p1
};

constexpr TPeakVoicing kCutVoicing = {0.01666666, 0.555, -2.844792e-9, 1.7, 3.2625e-6};
constexpr TPeakVoicing kBoostVoicing = {0.044444, 0.46093, -5e-9, 3, 5e-6};

constexpr double kGainDbToLog10 = 0.025;
constexpr double kWidthPerBandwidthSquared = 0.0043;
constexpr double kWidthPerBandwidth = 0.037;

}  // namespace

TMorvinPeakFilter::TMorvinPeakFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinPeakFilter::TMorvinPeakFilter(int32_t value) : TPeakFilter(value) {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinPeakFilter::TMorvinPeakFilter(int32_t value, const TIIRFilter* source)
    : TMorvinPeakFilter(value) {
  FinishCreateFrom(source);
}

void TMorvinPeakFilter::CalcCoefficients() {
  // Both zeros boost; a NaN gain takes the cut branch.
  const TPeakVoicing& v = FGain >= 0 ? kBoostVoicing : kCutVoicing;
  if (FBandwidth > kMaxBandwidth) FBandwidth = kMaxBandwidth;
  const double b = FBandwidth;
  const double g = FGain;
  const double f = FFrequency;
  FGainFactor = DetPow(10.0, ((1.0 - v.GainShrinkPerBandwidth * b) * g) * kGainDbToLog10);
  const double t1 = (((b * b) * kWidthPerBandwidthSquared + 1.0) + kWidthPerBandwidth * b) *
                    v.WidthScale;
  const double t2 = (((f * f) * v.WidthPerHzSquared + v.WidthBase) + v.WidthPerHz * f) * t1;
  // At or above half the sample rate the alpha formula turns negative and the
  // peak unstable (a low rate with a high-mid or mid peak): such a peak sits
  // at 0.45 times the rate instead.
  const double w0 = LimitedW0(FW0);
  if (w0 != FW0) {
    FW0 = w0;
    FSinW0 = DetSin(w0);
  }
  // t2 turns negative above the fitted frequencies (from 25 kHz in the boost
  // branch); LimitedWidth keeps the bandwidth positive.
  FAlpha = DetSinh(LimitedWidth((DetCos(kNarrowingPerW0 * FW0) * kLn2Half) * t2) * (FW0 / FSinW0)) * FSinW0;
  TPeakFilter::CalcCoefficients();
}

}  // namespace korvast
