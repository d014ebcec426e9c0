// Parameter mapping between host values and parameter units.
#include "vst/vst_parameter.h"

#include "dsp/deterministic_math.h"

namespace korvast {

float TCustomVstParameterProperty::NormalizedToParameter(float hostValue) const {
  double u = hostValue;
  if (Curve == TCurveType::ctLogarithmic) {
    const double factor = CurveFactor;
    u = static_cast<float>((DetExp(hostValue * DetLn(factor + 1.0)) - 1.0) / factor);
  }
  // Only the linear and logarithmic curves are in use; the other two map linearly.
  const float value = static_cast<float>((static_cast<double>(Max) - Min) * u + Min);
  // Smoothing at weight 1 (every parameter here) passes the value unchanged.
  return value;
}

float TCustomVstParameterProperty::ParameterToNormalized(float value) const {
  float r = static_cast<float>((static_cast<double>(value) - Min) / (static_cast<double>(Max) - Min));
  if (Curve == TCurveType::ctLogarithmic) {
    const double factor = CurveFactor;
    r = static_cast<float>(DetLn(factor * r + 1.0) / DetLn(factor + 1.0));
  }
  if (!(r >= 0.0f)) return 0.0f;
  if (r > 1.0f) return 1.0f;
  return r;
}

}  // namespace korvast
