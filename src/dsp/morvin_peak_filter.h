// TMorvinPeakFilter: the equaliser's own peak voicing (boost and cut
// branches) on the cookbook peak form.
#pragma once

#include <cstdint>

#include "dsp/peak_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class TMorvinPeakFilter : public TPeakFilter {
 public:
  static constexpr uint8_t kKind = 1;
  static constexpr const char* kName = "Morvin Peak";

  // The bandwidth is capped here, in both branches.
  static constexpr float kMaxBandwidth = 10;

  TMorvinPeakFilter();
  // Keeps value in InitValue.
  explicit TMorvinPeakFilter(int32_t value);
  // Like TMorvinPeakFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  TMorvinPeakFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
