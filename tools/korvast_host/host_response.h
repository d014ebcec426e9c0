// Magnitude response of a plug-in's current settings, measured from what its
// replacing entry outputs for steady sines, one frequency at a time.
#pragma once

#include <string>
#include <vector>

#include "plugin_host.h"

namespace korvast::host {

struct TResponseOptions {
  double SettleSeconds = 3.0;      // silence first, so coefficient glides and gain fades finish
  double ToneSettleSeconds = 0.25; // each sine runs this long before it is measured...
  int ToneSettlePeriods = 20;      // ...and at least this many periods
  double MeasureSeconds = 0.25;    // then it is measured over this long...
  int MeasurePeriods = 40;         // ...and at least this many periods
  float Amplitude = 0.25F;         // of the sine, on every input channel
  TVstInt32 BlockSize = 512;
};

struct TResponsePoint {
  double FrequencyHz = 0;
  std::vector<double> GainDb;  // per plug-in output; -inf for silence
};

// 31 third-octave frequencies from 20 Hz to 20 kHz (only those below
// 0.49 x sampleRate).
std::vector<double> DefaultResponseFrequencies(double sampleRate);

// The host must be set up and resumed; the sample rate is the one the host
// last set. Gains compare each output with the input sine over the same
// samples, with a Hann window, so latency and a fractional last period do
// not bias the result.
bool MeasureResponse(TPluginHost& host, const std::vector<double>& frequenciesHz, const TResponseOptions& options,
                     std::vector<TResponsePoint>& points, std::string& error);

}  // namespace korvast::host
