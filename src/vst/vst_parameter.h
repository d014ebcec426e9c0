// One parameter's description as the framework keeps it: names, unit, range,
// curve, automation flag, MIDI binding and the module's handlers; and the
// mapping between the host's 0..1 values and parameter units.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace korvast {

class TVSTModule;

enum class TCurveType { ctLinear, ctLogarithmic, ctExponential, ctFrequencyScale };

// Runs on the thread that changed the parameter; Value is the stored value.
using TParameterChangeEvent = std::function<void(TVSTModule* sender, int32_t index, float& value)>;
// Replaces the framework's text for a value (dispatcher thread).
using TCustomParameterDisplayEvent = std::function<void(TVSTModule* sender, int32_t index, std::string& preDefined)>;

class TCustomVstParameterProperty {
 public:
  std::string DisplayName;
  std::string ShortLabel;  // up to 7 characters
  std::string Units;
  float Min = 0.0f;
  float Max = 1.0f;
  TCurveType Curve = TCurveType::ctLinear;
  float CurveFactor = 1.0f;
  float SmoothingFactor = 1.0f;
  bool CanBeAutomated = true;
  bool ReportVST2Properties = false;
  // Bound MIDI controller, -1 for none. Read and written by the MIDI thread
  // and at creation and destruction, so kept whole in an atomic.
  std::atomic<int32_t> CC{-1};
  TParameterChangeEvent OnParameterChange;
  TCustomParameterDisplayEvent OnCustomParameterDisplay;

  // Host value 0..1 to parameter units; not clamped.
  float NormalizedToParameter(float hostValue) const;
  // Parameter units to host value, clamped to 0..1 (NaN gives 0).
  float ParameterToNormalized(float value) const;
};

}  // namespace korvast
