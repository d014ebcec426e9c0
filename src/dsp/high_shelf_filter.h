// THighShelfFilter: the Audio EQ Cookbook high-shelf biquad, fed with the
// family's own A, w0 and alpha.
#pragma once

#include <cstdint>

#include "dsp/iir_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class THighShelfFilter : public TIIRFilter {
 public:
  static constexpr uint8_t kKind = 3;
  static constexpr const char* kName = "HighShelf";

  THighShelfFilter();
  // Keeps value in InitValue.
  explicit THighShelfFilter(int32_t value);
  // Like THighShelfFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  THighShelfFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
