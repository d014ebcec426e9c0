// TLowShelfFilter: the Audio EQ Cookbook low-shelf biquad, fed with the
// family's own A, w0 and alpha.
#pragma once

#include <cstdint>

#include "dsp/iir_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class TLowShelfFilter : public TIIRFilter {
 public:
  static constexpr uint8_t kKind = 2;
  static constexpr const char* kName = "LowShelf";

  TLowShelfFilter();
  // Keeps value in InitValue.
  explicit TLowShelfFilter(int32_t value);
  // Like TLowShelfFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  TLowShelfFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
