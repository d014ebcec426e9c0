// TMorvinLSFilter: the equaliser's own low-shelf voicing (boost and cut
// branches) on the cookbook low-shelf form.
#pragma once

#include <cstdint>

#include "dsp/low_shelf_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class TMorvinLSFilter : public TLowShelfFilter {
 public:
  static constexpr uint8_t kKind = 2;
  static constexpr const char* kName = "Morvin LowShelf";

  // The corner frequency is capped here, in both branches.
  static constexpr float kMaxFrequencyHz = 800;

  TMorvinLSFilter();
  // Keeps value in InitValue.
  explicit TMorvinLSFilter(int32_t value);
  // Like TMorvinLSFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  TMorvinLSFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
