// The per-sample steps around each channel's filters that every processing
// path shares: the tiny noise offset added before the filters and the output
// gain that glides toward its target.
#pragma once

#include <cstdint>

namespace korvast {

// The generator is a 32-bit linear congruential one: seed := seed * M + 1.
constexpr uint32_t kNoiseMultiplier = 134775813u;
constexpr uint32_t kNoiseIncrement = 1u;
// 5e-16 / 2^32: the added offset stays within +-2.5e-16.
constexpr double kNoiseScale = 1.1641532182693482e-25;

inline uint32_t NoiseStep(uint32_t seed) { return seed * kNoiseMultiplier + kNoiseIncrement; }

// The offset a generator state stands for: the state read as a signed
// 32-bit integer, scaled.
inline double NoiseOffset(uint32_t seed) { return static_cast<double>(static_cast<int32_t>(seed)) * kNoiseScale; }

// The state `steps` NoiseSteps after `seed`, in O(log steps): the affine map
// s -> M s + C is squared once per bit of `steps`.
constexpr uint32_t NoiseJump(uint32_t seed, uint32_t steps) {
  uint32_t multiplier = kNoiseMultiplier;
  uint32_t increment = kNoiseIncrement;
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1u) != 0) seed = seed * multiplier + increment;
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
  }
  return seed;
}

// The output gain moves 0.5 % toward its target per sample; both weights are
// singles, as the gain itself.
constexpr float kGainKeep = 0.995f;
constexpr float kGainMove = 0.005f;

// The share of the target gain that each glide step adds.
inline double GainPull(float targetGain) { return static_cast<double>(targetGain) * kGainMove; }

inline float NextGain(float gain, double pull) { return static_cast<float>(static_cast<double>(gain) * kGainKeep + pull); }

}  // namespace korvast
