// Helpers shared by the filter tests: the six classes as a table, and a
// probe class that can set the fields no operation writes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/high_shelf_filter.h"
#include "dsp/iir_filter.h"
#include "dsp/low_shelf_filter.h"
#include "dsp/morvin_hs_filter.h"
#include "dsp/morvin_ls_filter.h"
#include "dsp/morvin_peak_filter.h"
#include "dsp/peak_filter.h"

namespace korvast::test {

using TFilterPtr = std::unique_ptr<TIIRFilter>;

struct TFilterClass {
  const char* Name;
  uint8_t Kind;
  TFilterPtr (*Make)();
  TFilterPtr (*MakeWithValue)(int32_t value);
  TFilterPtr (*MakeFrom)(int32_t value, const TIIRFilter* source);
};

template <class T>
TFilterClass Describe() {
  return {T::kName, T::kKind, [] { return TFilterPtr(new T()); },
          [](int32_t value) { return TFilterPtr(new T(value)); },
          [](int32_t value, const TIIRFilter* source) { return TFilterPtr(new T(value, source)); }};
}

inline std::vector<TFilterClass> AllFilterClasses() {
  return {Describe<TPeakFilter>(),       Describe<TLowShelfFilter>(), Describe<THighShelfFilter>(),
          Describe<TMorvinPeakFilter>(), Describe<TMorvinLSFilter>(), Describe<TMorvinHSFilter>()};
}

// A peak filter with test access to the fields that no operation computes
// and to a fixed target set.
class TProbeFilter : public TPeakFilter {
 public:
  void SetAuxFields(int32_t aux1, int32_t aux2, int32_t aux3, uint8_t flag1, uint8_t flag2) {
    FAux1 = aux1;
    FAux2 = aux2;
    FAux3 = aux3;
    FAuxFlag1 = flag1;
    FAuxFlag2 = flag2;
  }
  void SetFixedTargets(const TCoefficientSet& targets) {
    FTargetCoefficients = targets;
    PublishTargets();
  }
};

inline uint64_t DoubleBits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline uint32_t FloatBits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Distance in units in the last place; equal NaNs count as 0.
inline double UlpDistance(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  auto ordered = [](double x) {
    const int64_t bits = static_cast<int64_t>(DoubleBits(x));
    return bits < 0 ? INT64_MIN - bits : bits;
  };
  const int64_t d = ordered(a) - ordered(b);
  return std::fabs(static_cast<double>(d));
}

// Runs enough samples after a recalculation for the glide to reach the
// targets (the fourth step, sample 10), then clears the states.
inline void Settle(TIIRFilter& filter) {
  for (int i = 0; i < 10; ++i) filter.ProcessSample(0.0);
  filter.ResetStates();
}

}  // namespace korvast::test
