// TMorvinLSFilter: puts the shelf at a multiple of the stored frequency and
// uses a fixed shelf bandwidth per branch, then runs the low-shelf form.
#include "dsp/morvin_ls_filter.h"

#include "dsp/deterministic_math.h"

namespace korvast {
namespace {

struct TLowShelfVoicing {
  double W0PerHzRate;  // w0 = F / fs * this: 2 pi times the shelf's frequency multiple
  double Bandwidth;    // the bandwidth the alpha below stands for
  double AlphaWidth;   // (ln 2 / 2) * Bandwidth
};

constexpr TLowShelfVoicing kCutVoicing = {16.83893662, 2.975, 1.031056431};
constexpr TLowShelfVoicing kBoostVoicing = {8.953539, 2.968, 1.028630416};

}  // namespace

TMorvinLSFilter::TMorvinLSFilter() {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinLSFilter::TMorvinLSFilter(int32_t value) : TLowShelfFilter(value) {
  SetKind(kKind);
  FFilterName = kName;
}

TMorvinLSFilter::TMorvinLSFilter(int32_t value, const TIIRFilter* source)
    : TMorvinLSFilter(value) {
  FinishCreateFrom(source);
}

void TMorvinLSFilter::CalcCoefficients() {
  // Exactly 800 Hz and a NaN are left alone.
  if (FFrequency > kMaxFrequencyHz) FFrequency = kMaxFrequencyHz;
  const TLowShelfVoicing& v = FGain >= 0 ? kBoostVoicing : kCutVoicing;
  FW0 = LimitedW0((FFrequency * FSampleRateInv) * v.W0PerHzRate);
  FSinW0 = DetSin(FW0);
  FBandwidth = static_cast<float>(v.Bandwidth);
  FAlpha = DetSinh((FW0 / FSinW0) * v.AlphaWidth) * FSinW0;
  TLowShelfFilter::CalcCoefficients();
}

}  // namespace korvast
