// The 17 parameters: their description table, the 15 change handlers that
// turn parameter units into filter settings or target gains, and the two
// display handlers.
#include <algorithm>
#include <cmath>

#include "module/korvast_data_module.h"

namespace korvast {
namespace {

using TChangeHandler = void (TKorvastDataModule::*)(TVSTModule*, int32_t, float&);
using TDisplayHandler = void (TKorvastDataModule::*)(TVSTModule*, int32_t, std::string&);

// One table row. Min and Max are in the parameter's own units, and so are the values the change
// handlers receive; hosts, banks and MIDI work with normalized values that are converted first. A
// null handler means that no callback is installed.
struct TParameterDescription {
  const char* DisplayName;
  const char* ShortLabel;
  const char* Units;
  float Min;
  float Max;
  TCurveType Curve;
  float CurveFactor;
  bool CanBeAutomated;
  TChangeHandler OnParameterChange;
  TDisplayHandler OnCustomParameterDisplay;
};

using M = TKorvastDataModule;
constexpr TCurveType kLin = TCurveType::ctLinear;
constexpr TCurveType kLog = TCurveType::ctLogarithmic;

// A row's place is the parameter's index, and stored data depends on it: the factory bank holds
// values in this order, and the registry names bindings by index, such as "CC Parameter 5" for
// Bandwidth. Inserting or moving a row would attach existing values to the wrong parameters. The
// row count must also equal kParameterCount, since missing rows would be filled with null names.
const TParameterDescription kParameters[TKorvastDataModule::kParameterCount] = {
    {"Low Frequency", "LowFrq", "Hz", 20, 100, kLog, 5, true, &M::KVDMLowFrequencyChange, nullptr},
    {"Low Push", "LowPush", "", 0, 18, kLin, 1, true, &M::KVDMLowPushChange, nullptr},
    {"Low Pull", "LowPull", "", 0, 18, kLin, 1, true, &M::KVDMLowPullChange, nullptr},
    {"High Frequency", "HiFrq", "Hz", 2000, 16000, kLin, 1, true, &M::KVDMHighFrequencyChange, nullptr},
    {"High Push", "HiPush", "", 0, 18, kLin, 1, true, &M::KVDMHighPushChange, nullptr},
    {"Bandwidth", "B/W", "", 0, 10, kLin, 1, true, &M::KVDMBandwidthChange, nullptr},
    {"Attenuation Frequency", "SelFreq", "Hz", 5000, 20000, kLin, 1, true, &M::KVDMAttenuationFrequencyChange,
     nullptr},
    {"Attenuation Pull", "HiPull", "", 0, 18, kLin, 1, true, &M::KVDMAttenuationPullChange, nullptr},
    {"LowMid Frequency", "LMidFrq", "Hz", 200, 1000, kLin, 1, true, &M::KVDMLowMidFrequencyChange, nullptr},
    {"LowMid Push", "LMidPsh", "", 0, 18, kLin, 1, true, &M::KVDMLowMidPushChange, nullptr},
    {"Mid Frequency", "MidFrq", "Hz", 200, 7000, kLin, 1, true, &M::KVDMMidFrequencyChange, nullptr},
    {"Mid Pull", "MidPull", "", 0, 18, kLin, 1, true, &M::KorvastDataModuleParameterProperties11ParameterChange,
     nullptr},
    {"HighMid Frequency", "HMidFrq", "Hz", 1500, 5000, kLin, 1, true, &M::KVDMHighMidFrequencyChange, nullptr},
    {"HighMid Push", "HMidPsh", "", 0, 18, kLin, 1, true, &M::KVDMHighMidPushChange, nullptr},
    {"Phase Switch", "PhaseSw", "", 0, 1, kLin, 1, true, &M::PhaseParameterChange, &M::PhaseParameterDisplay},
    {"Quality", "", "", 0, 10, kLin, 1, false, nullptr,
     &M::KorvastDataModuleParameterProperties15CustomParameterDisplay},
    {"Volume", "Vol", "dB", -18, 18, kLin, 1, false, nullptr, nullptr},
};

// Chain positions the handlers drive.
enum : int32_t {
  // These index TChannelChain::Filters and must follow the order in which VSTModuleCreate builds
  // the filters.
  kLowPushFilter = 0,
  kLowPullFilter = 1,
  kHighPushFilter = 2,
  kAttenuationFilter = 3,
  kLowMidFilter = 4,
  kMidFilter = 5,
  kHighMidFilter = 6,
};

// The output gain a phase value asks for, held within 60 dB (as a filter's
// gain) so that no stored value, however far out of range, overflows the
// output; a NaN counts as normal, as its readout says.
double LimitedTargetGain(double gain) {
  constexpr double kMaxTargetGain = 1000;
  // The test has to come before the clamp: comparisons with a NaN are false, so std::clamp would
  // hand the NaN straight through to the output gain.
  if (std::isnan(gain)) return 1.0;
  return std::clamp(gain, -kMaxTargetGain, kMaxTargetGain);
}

}  // namespace

void TKorvastDataModule::DescribeParameters() {
  for (const TParameterDescription& description : kParameters) {
    TCustomVstParameterProperty& parameter = AddParameter();
    parameter.DisplayName = description.DisplayName;
    parameter.ShortLabel = description.ShortLabel;
    parameter.Units = description.Units;
    parameter.Min = description.Min;
    parameter.Max = description.Max;
    parameter.Curve = description.Curve;
    parameter.CurveFactor = description.CurveFactor;
    parameter.SmoothingFactor = 1.0f;
    parameter.CanBeAutomated = description.CanBeAutomated;
    parameter.ReportVST2Properties = false;
    // The callback stays unset for a null handler, because calling through a null member pointer
    // is undefined. The lambda copies the handler pointer and keeps `this`, so it must not outlive
    // the module.
    if (description.OnParameterChange != nullptr) {
      parameter.OnParameterChange = [this, handler = description.OnParameterChange](TVSTModule* sender,
                                                                                    int32_t index, float& value) {
        (this->*handler)(sender, index, value);
      };
    }
    if (description.OnCustomParameterDisplay != nullptr) {
      parameter.OnCustomParameterDisplay = [this, handler = description.OnCustomParameterDisplay](
                                               TVSTModule* sender, int32_t index, std::string& text) {
        (this->*handler)(sender, index, text);
      };
    }
  }
}

// The header only declares this template, so it can be used in this source file alone. Values may
// arrive while the filters do not exist; they then reach no filter, but the repaint is still
// requested.
template <typename TApply>
void TKorvastDataModule::ApplyToFilters(int32_t position, TApply apply) {
  for (TChannelChain& channel : FChannels) {
    if (TIIRFilter* filter = channel.Filters[static_cast<size_t>(position)].get()) apply(*filter);
  }
  RequestEditorRepaint();
}

// Both channels get the same value, which keeps their filters set alike.
void TKorvastDataModule::SetFrequencies(int32_t position, float value) {
  ApplyToFilters(position, [value](TIIRFilter& filter) { filter.SetFrequency(value); });
}

// The sign decides the direction: push handlers pass the parameter as it is, pull handlers pass it
// negated.
void TKorvastDataModule::SetGains(int32_t position, float gain) {
  ApplyToFilters(position, [gain](TIIRFilter& filter) { filter.SetGain(gain); });
}

// This loop replaces two SetFrequencies calls so that the editor is asked to repaint once, after
// all four filters have been set. Push and pull are separate filters in the chain, so both can act
// at this frequency together.
void TKorvastDataModule::KVDMLowFrequencyChange(TVSTModule*, int32_t, float& value) {
  // Both low shelves share the frequency: position 0 before 1 in each channel.
  for (TChannelChain& channel : FChannels) {
    for (int32_t position : {kLowPushFilter, kLowPullFilter}) {
      if (TIIRFilter* filter = channel.Filters[static_cast<size_t>(position)].get()) filter->SetFrequency(value);
    }
  }
  RequestEditorRepaint();
}

void TKorvastDataModule::KVDMLowPushChange(TVSTModule*, int32_t, float& value) { SetGains(kLowPushFilter, value); }
// The parameter counts upward from 0 to 18 while a cut needs a negative gain: a Low Pull of 6 sets
// the filter to -6.
void TKorvastDataModule::KVDMLowPullChange(TVSTModule*, int32_t, float& value) { SetGains(kLowPullFilter, -value); }
void TKorvastDataModule::KVDMHighFrequencyChange(TVSTModule*, int32_t, float& value) {
  SetFrequencies(kHighPushFilter, value);
}
void TKorvastDataModule::KVDMHighPushChange(TVSTModule*, int32_t, float& value) { SetGains(kHighPushFilter, value); }

// The mapping is linear, each unit taking off 0.05: a value of 4 gives 6 * 0.05 + 0.65 = 0.95. The
// sum is done in double and rounded to a single once at the end. It reaches position 2 only; the
// attenuation shelf keeps its initial bandwidth.
void TKorvastDataModule::KVDMBandwidthChange(TVSTModule*, int32_t, float& value) {
  // The larger the parameter, the narrower the high shelf: 0 gives 1.15, 10 gives 0.65.
  const float bandwidth = static_cast<float>((10.0 - value) * 0.05 + 0.65);
  ApplyToFilters(kHighPushFilter, [bandwidth](TIIRFilter& filter) { filter.SetBandwidth(bandwidth); });
}

// Unlike the low shelves, the two high shelves have separate frequencies, so this leaves the High
// Push filter where it is.
void TKorvastDataModule::KVDMAttenuationFrequencyChange(TVSTModule*, int32_t, float& value) {
  SetFrequencies(kAttenuationFilter, value);
}
void TKorvastDataModule::KVDMAttenuationPullChange(TVSTModule*, int32_t, float& value) {
  SetGains(kAttenuationFilter, -value);
}
void TKorvastDataModule::KVDMLowMidFrequencyChange(TVSTModule*, int32_t, float& value) {
  SetFrequencies(kLowMidFilter, value);
}
void TKorvastDataModule::KVDMLowMidPushChange(TVSTModule*, int32_t, float& value) { SetGains(kLowMidFilter, value); }
void TKorvastDataModule::KVDMMidFrequencyChange(TVSTModule*, int32_t, float& value) {
  SetFrequencies(kMidFilter, value);
}
// This is the handler of Mid Pull, row 11 of the table. The mid filter is the one peak filter of
// the three that cuts, hence the negation: 5 becomes -5.
void TKorvastDataModule::KorvastDataModuleParameterProperties11ParameterChange(TVSTModule*, int32_t, float& value) {
  SetGains(kMidFilter, -value);
}
void TKorvastDataModule::KVDMHighMidFrequencyChange(TVSTModule*, int32_t, float& value) {
  SetFrequencies(kHighMidFilter, value);
}
void TKorvastDataModule::KVDMHighMidPushChange(TVSTModule*, int32_t, float& value) {
  SetGains(kHighMidFilter, value);
}

void TKorvastDataModule::PhaseParameterChange(TVSTModule*, int32_t, float& value) {
  // The switch is a continuous gain: 0 gives 1, 0.5 gives 0, which is silence, and 1 gives -1, the
  // inverted signal. A value of 600 would give -1199 and is held at -1000.
  const float target = static_cast<float>(LimitedTargetGain(1.0 - 2.0 * value));
  // Only the target changes here; the audio thread glides toward it, so an inversion passes
  // through zero instead of jumping. From 1 to -1 the gain crosses zero after about 139 samples,
  // and blocks take the reference path until it settles.
  for (TChannelChain& channel : FChannels) channel.TargetGain.store(target, std::memory_order_relaxed);
  RequestEditorRepaint();
}

// The readout knows two states although the gain is continuous: 0.75 shows "invert" at a target
// gain of -0.5, and exactly 0.5 still shows "normal".
void TKorvastDataModule::PhaseParameterDisplay(TVSTModule*, int32_t index, std::string& preDefined) {
  preDefined = GetParameter(index) > 0.5f ? "invert" : "normal";
}

void TKorvastDataModule::KorvastDataModuleParameterProperties15CustomParameterDisplay(TVSTModule*, int32_t,
                                                                                      std::string& preDefined) {
  preDefined = "normal";
}

}  // namespace korvast
