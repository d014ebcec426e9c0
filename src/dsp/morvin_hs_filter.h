// TMorvinHSFilter: the equaliser's own high-shelf voicing (boost and cut
// branches) on the cookbook high-shelf form.
#pragma once

#include <cstdint>

#include "dsp/high_shelf_filter.h"

namespace korvast {

// Threads: as TIIRFilter.
class TMorvinHSFilter : public THighShelfFilter {
 public:
  static constexpr uint8_t kKind = 3;
  static constexpr const char* kName = "Morvin HighShelf";

  TMorvinHSFilter();
  // Keeps value in InitValue.
  explicit TMorvinHSFilter(int32_t value);
  // Like TMorvinHSFilter(value), then CopyFrom(source) and this class's own
  // recalculation; source may be null.
  TMorvinHSFilter(int32_t value, const TIIRFilter* source);

 protected:
  void CalcCoefficients() override;
};

}  // namespace korvast
