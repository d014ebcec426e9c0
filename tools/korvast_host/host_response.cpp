// Sine-by-sine magnitude response through a plug-in.
#include "host_response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace korvast::host {

namespace {

// Plays one sine per frequency through the plug-in and finds its level in the output by
// correlating with a complex exponential of the same frequency. MeasureResponse checks its
// arguments, streams silence to let the plug-in settle, then calls Stream once per tone with
// callbacks that make the input and add up the sums. The same windowed sum is taken over the
// input, and the gain is the ratio of the two magnitudes. The plug-in is not reset between tones,
// so each tone has its own settling stretch.
constexpr double kPi = 3.14159265358979323846;

// Runs `frames` frames through the plug-in in blocks; the input of frame n is
// source(n), and sink(n, channel, value) receives each output sample.
template <typename TSource, typename TSink>
void Stream(TPluginHost& host, std::size_t frames, TVstInt32 blockSize, TSource source, TSink sink) {
  const std::size_t block = static_cast<std::size_t>(blockSize);
  const std::size_t outputs = static_cast<std::size_t>(std::max<TVstInt32>(host.NumOutputs(), 0));
  for (std::size_t start = 0; start < frames; start += block) {
    const std::size_t count = std::min(block, frames - start);
    for (std::size_t i = 0; i < count; ++i) {
      // The source is called once per frame, in rising order, and the same value goes to every
      // input channel. Frame numbers run on across blocks, so a sine keeps its phase at block
      // borders.
      const float x = source(start + i);
      for (std::size_t c = 0; c < host.ChannelCount(); ++c) host.Input(c)[i] = x;
    }
    host.ProcessReplacing(static_cast<TVstInt32>(count));
    for (std::size_t c = 0; c < outputs; ++c) {
      for (std::size_t i = 0; i < count; ++i) sink(start + i, c, host.Output(c)[i]);
    }
  }
}

}  // namespace

std::vector<double> DefaultResponseFrequencies(double sampleRate) {
  std::vector<double> result;
  // Third octaves: 10 per decade, from 20 Hz to 20 kHz.
  for (int step = 0; step <= 30; ++step) {
    // Step 1 gives 20 x 10^0.1 = 25.1785, which is kept as 25.18.
    const double f = 20.0 * std::pow(10.0, step / 10.0);
    if (f < 0.49 * sampleRate) result.push_back(std::round(f * 100.0) / 100.0);
  }
  return result;
}

bool MeasureResponse(TPluginHost& host, const std::vector<double>& frequenciesHz, const TResponseOptions& options,
                     std::vector<TResponsePoint>& points, std::string& error) {
  points.clear();
  if (!host.IsLoaded() || host.Effect()->ProcessReplacing == nullptr) {
    error = "the plug-in has no processReplacing entry";
    return false;
  }
  if (host.NumOutputs() <= 0) {
    error = "the plug-in has no outputs";
    return false;
  }
  if (options.BlockSize <= 0) {
    error = "the block size must be positive";
    return false;
  }
  const double rate = host.Settings().SampleRate;
  for (double f : frequenciesHz) {
    // Written as a negation so that NaN is refused too.
    if (!(f > 0.0) || f >= 0.5 * rate) {
      error = "frequency " + std::to_string(f) + " Hz is not between 0 and half the sample rate";
      return false;
    }
  }
  host.SetInPlace(false);
  host.PrepareBuffers(options.BlockSize);
  const std::size_t outputs = static_cast<std::size_t>(host.NumOutputs());

  const auto silenceFrames = static_cast<std::size_t>(std::llround(options.SettleSeconds * rate));
  Stream(host, silenceFrames, options.BlockSize, [](std::size_t) { return 0.0F; },
         [](std::size_t, std::size_t, float) {});

  for (double f : frequenciesHz) {
    const double periodFrames = rate / f;
    // At 44100 Hz a 20 Hz tone has 2205 frames per period, so 20 periods (44100 frames) outweigh
    // 0.25 s (11025 frames).
    const auto settle = static_cast<std::size_t>(
        std::ceil(std::max(options.ToneSettleSeconds * rate, options.ToneSettlePeriods * periodFrames)));
    // A whole number of periods (as near as frames allow) over the window.
    const double periods = std::ceil(std::max(options.MeasureSeconds * rate / periodFrames,
                                              static_cast<double>(options.MeasurePeriods)));
    // For 20 Hz at 44100 Hz, 0.25 s holds only 5 periods, so the minimum of 40 applies and the
    // window is 88200 frames.
    const auto window = static_cast<std::size_t>(std::llround(periods * periodFrames));
    const double omega = 2.0 * kPi * f / rate;

    std::complex<double> reference(0.0, 0.0);
    std::vector<std::complex<double>> measured(outputs, {0.0, 0.0});
    auto input = [&](std::size_t n) {
      return static_cast<float>(options.Amplitude * std::sin(omega * static_cast<double>(n)));
    };
    // Hann window: 0 at the first measured frame, 1 in the middle, near 0 again at the end.
    auto weight = [&](std::size_t n) -> double {
      if (n < settle) return 0.0;
      const double k = static_cast<double>(n - settle);
      return 0.5 - 0.5 * std::cos(2.0 * kPi * k / static_cast<double>(window));
    };
    // A delay in the plug-in only turns the phase of the sum, and std::abs drops the phase.
    auto basis = [&](std::size_t n) { return std::polar(1.0, -omega * static_cast<double>(n)); };
    Stream(
        host, settle + window, options.BlockSize,
        [&](std::size_t n) {
          const float x = input(n);
          // Uses the float that is really sent, so its rounding counts in the reference as well.
          if (n >= settle) reference += weight(n) * static_cast<double>(x) * basis(n);
          return x;
        },
        [&](std::size_t n, std::size_t c, float y) {
          if (n >= settle) measured[c] += weight(n) * static_cast<double>(y) * basis(n);
        });

    TResponsePoint point;
    point.FrequencyHz = f;
    for (std::size_t c = 0; c < outputs; ++c) {
      const double ratio = std::abs(measured[c]) / std::abs(reference);
      // Half the input's level gives -6.02 dB; a ratio of 0 is caught before the logarithm.
      point.GainDb.push_back(ratio > 0.0 ? 20.0 * std::log10(ratio) : -std::numeric_limits<double>::infinity());
    }
    points.push_back(point);
  }
  return true;
}

}  // namespace korvast::host

