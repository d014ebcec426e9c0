// TPeakFilter: the Audio EQ Cookbook peaking biquad, fed with the family's
// own A, w0 and alpha.
#pragma once

#include <cstdint>

#include "dsp/iir_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class TPeakFilter : public TIIRFilter {
 public:
  static constexpr uint8_t kKind = 1;
  static constexpr const char* kName = "Peak Type I";

  TPeakFilter();
  // Keeps value in InitValue.
  explicit TPeakFilter(int32_t value);
  // Like TPeakFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  TPeakFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
