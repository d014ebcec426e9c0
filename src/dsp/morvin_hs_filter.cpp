// TMorvinHSFilter: puts the shelf at a fraction of the stored frequency and
// scales the bandwidth with frequency, then runs the high-shelf form.
#include "dsp/morvin_hs_filter.h"

#include "dsp/deterministic_math.h"

namespace korvast {
namespace {

struct THighShelfVoicing {
  double W0PerHzRate;        // w0 = this * F / fs: 2 pi times the shelf's frequency fraction
  double WidthPerHzSquared;  // q2
  double WidthPerHz;         // q1
  double WidthBase;          // q0
  bool NarrowsWithW0;        // applies CalcAlpha's cos(0.43 w0) factor
};

constexpr THighShelfVoicing kCutVoicing = {0.9424777961, -5e-10, 3e-6, 2.85, true};
constexpr THighShelfVoicing kBoostVoicing = {1.884955592, -2.8628571e-9, -7.11714e-6, 2.8881571,
                                             false};

}  // namespace

TMorvinHSFilter::TMorvinHSFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinHSFilter::TMorvinHSFilter(int32_t value) : THighShelfFilter(value) {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinHSFilter::TMorvinHSFilter(int32_t value, const TIIRFilter* source)
    : TMorvinHSFilter(value) {
  FinishCreateFrom(source);
}

void TMorvinHSFilter::CalcCoefficients() {
  const THighShelfVoicing& v = FGain >= 0 ? kBoostVoicing : kCutVoicing;
  const double f = FFrequency;
  FW0 = LimitedW0((v.W0PerHzRate * f) * FSampleRateInv);
  FSinW0 = DetSin(FW0);
  const double p = ((v.WidthPerHzSquared * f) * f + v.WidthPerHz * f) + v.WidthBase;
  const double width = v.NarrowsWithW0 ? DetCos(kNarrowingPerW0 * FW0) * kLn2Half : kLn2Half;
  // Above the fitted frequencies p turns negative (from about 30.5 kHz in
  // the boost branch); LimitedWidth keeps the bandwidth positive.
  FAlpha = DetSinh(LimitedWidth((width * FBandwidth) * p) * (FW0 / FSinW0)) * FSinW0;
  THighShelfFilter::CalcCoefficients();
}

}  // namespace korvast
