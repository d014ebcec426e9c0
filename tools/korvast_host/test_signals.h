// Deterministic test signals for rendering, measuring and benchmarking: the
// same call gives the same samples on every run. Noise is integer arithmetic
// and so identical on both targets; sweeps may differ there in the last bit
// of the maths library's sin and exp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio_file.h"

namespace korvast::host {

// A linear congruential generator with a fixed seed: white noise in
// [-amplitude, amplitude), the same on every platform.
class TNoiseGenerator {
 public:
  explicit TNoiseGenerator(std::uint32_t seed) : FState(seed) {}
  float White(float amplitude);
  // Roughly pink (-3 dB/octave) noise by a three-pole filter of white noise.
  float Pink(float amplitude);

 private:
  std::uint32_t FState;
  double FPink0 = 0, FPink1 = 0, FPink2 = 0;
};

// An exponential sine sweep from startHz to endHz over `frames` samples.
std::vector<float> LogSineSweep(std::size_t frames, double sampleRate, double startHz, double endHz, float amplitude);

// White noise of the given length and seed.
std::vector<float> WhiteNoise(std::size_t frames, std::uint32_t seed, float amplitude);

// Stereo: a 20 Hz - 20 kHz log sweep at -12 dBFS plus pink-ish noise at
// about -30 dBFS, with different noise in each channel so that a channel
// mix-up shows in the output.
TAudioBuffer GenerateTestSignal(double seconds, double sampleRate);

}  // namespace korvast::host
