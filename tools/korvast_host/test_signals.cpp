// Deterministic test signals.
#include "test_signals.h"

#include <cmath>

namespace korvast::host {

namespace {
// Builds repeatable audio from a congruential noise generator, used raw or through a pinking
// filter, and a sine sweep computed in closed form. GenerateTestSignal adds one sweep, shared by
// both channels, to separately seeded pink noise for each. Generator and filter state advance with
// every sample drawn, so the order of calls decides the values.
constexpr double kPi = 3.14159265358979323846;
constexpr float kSweepAmplitude = 0.25F;  // -12 dBFS
constexpr float kNoiseAmplitude = 0.03F;  // about -30 dBFS
constexpr std::uint32_t kLeftSeed = 0x4B525654u;
constexpr std::uint32_t kRightSeed = 0x13579BDFu;
}  // namespace

float TNoiseGenerator::White(float amplitude) {
  // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
  FState = FState * 1664525u + 1013904223u;
  // Top 24 bits: the low bits of an LCG are poor.
  const double unit = static_cast<double>(FState >> 8) / 16777216.0;  // [0, 1)
  return static_cast<float>((2.0 * unit - 1.0) * amplitude);
}

float TNoiseGenerator::Pink(float amplitude) {
  // Three one-pole sections spread over the audio band approximate -3 dB/octave.
  const double white = White(1.0F);
  FPink0 = 0.99765 * FPink0 + white * 0.0990460;
  FPink1 = 0.96300 * FPink1 + white * 0.2965164;
  FPink2 = 0.57000 * FPink2 + white * 1.0526913;
  // Amplitude is applied after the filter, so the filter state does not depend on it. The poles
  // boost low frequencies, so amplitude is a scale and not a peak limit.
  const double pink = (FPink0 + FPink1 + FPink2 + white * 0.1848) * 0.25;
  return static_cast<float>(pink * amplitude);
}

std::vector<float> LogSineSweep(std::size_t frames, double sampleRate, double startHz, double endHz, float amplitude) {
  std::vector<float> result(frames);
  if (frames == 0) return result;
  const double duration = static_cast<double>(frames) / sampleRate;
  const double ratio = std::log(endHz / startHz);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // Frequency grows from startHz at t = 0 towards endHz at t = duration, one sample past the
    // end. Dividing by ratio requires the two frequencies to differ.
    const double phase = 2.0 * kPi * startHz * duration / ratio * (std::exp(t / duration * ratio) - 1.0);
    result[i] = static_cast<float>(amplitude * std::sin(phase));
  }
  return result;
}

std::vector<float> WhiteNoise(std::size_t frames, std::uint32_t seed, float amplitude) {
  TNoiseGenerator generator(seed);
  std::vector<float> result(frames);
  for (auto& sample : result) sample = generator.White(amplitude);
  return result;
}

TAudioBuffer GenerateTestSignal(double seconds, double sampleRate) {
  TAudioBuffer audio;
  audio.SampleRate = sampleRate;
  // A negative length becomes zero frames and gives two empty channels.
  const auto frames = static_cast<std::size_t>(std::llround(std::fmax(seconds, 0.0) * sampleRate));
  // Keeps the sweep below Nyquist: 44100 Hz gives 19845, while 48000 Hz is capped at 20000.
  const double topHz = std::fmin(20000.0, 0.45 * sampleRate);
  const std::vector<float> sweep = LogSineSweep(frames, sampleRate, 20.0, topHz, kSweepAmplitude);
  TNoiseGenerator left(kLeftSeed), right(kRightSeed);
  audio.Channels.assign(2, std::vector<float>(frames));
  for (std::size_t i = 0; i < frames; ++i) {
    audio.Channels[0][i] = sweep[i] + left.Pink(kNoiseAmplitude);
    audio.Channels[1][i] = sweep[i] + right.Pink(kNoiseAmplitude);
  }
  return audio;
}

}  // namespace korvast::host
