// The frame loop that every chain kernel shares: frames in and out, the noise
// offsets, the output gain, and the software pipeline's filling and
// draining around an engine that runs the seven filters of both channels.
//
// Only the kernel files include this, each compiled for its own instruction
// set. Everything here therefore has internal linkage: an inline function
// compiled for AVX-512 in one kernel must never be the copy the linker keeps
// for the SSE2 kernel.
//
// The pipeline: in step t filter k works on frame t - d(k), for the
// engine's delays 0 = d(0) < d(1) < ... < d(6), so that the seven updates of
// a step are independent of each other and can overlap. Filter k takes the
// frame that filter k - 1 finished d(k) - d(k - 1) steps before; more than
// one step leaves time for a slow move between lanes. The chain's output of
// frame t leaves in step t + D, D = d(6), the pipeline's depth. A block of n
// frames takes n + D steps; in the first and last D of them some filters
// have no frame and stand still.
//
// An engine provides
//   static constexpr int32_t Delay(int32_t k)
//                                           d(k)
//   static constexpr int32_t kBatch         1, or B for an engine that also
//                                           runs B steps at once with its own
//                                           reads, noise and writes:
//   void StepBatch<D>(in, out, t, noise)    steps t to t + B - 1, all busy
//   explicit TEngine(const TChainLanes&)    coefficients and states in
//   void Store(TChainLanes&) const          the states back
//   __m128d Step(__m128d input)             a step with every filter busy
//   __m128d StepSome(__m128d input, unsigned busy)
//                                           a step in which only the filters
//                                           whose bit is set in `busy` move
// where `input` is the frame entering filter 0 (channel 0 in the low lane)
// and the result the frame leaving filter 6.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "module/chain_kernel.h"
#include "module/chain_steps.h"

namespace korvast {
namespace {

// Frames of the two channels as the lanes of one register. Scalar loads and
// stores: a host's buffers may have any alignment, and nothing beyond a
// block's last frame is touched.
inline __m128d LoadFrame(const float* const* in, int32_t i) {
  return _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(in[0] + i), _mm_load_ss(in[1] + i)));
}

inline __m128d LoadFrame(const double* const* in, int32_t i) { return _mm_loadh_pd(_mm_load_sd(in[0] + i), in[1] + i); }

// Channel 0 is stored first, so where a host gives both channels the same
// output buffer, channel 1 is what stays, as in the reference.
inline void StoreFrame(float* const* out, int32_t i, __m128d frame) {
  const __m128 narrow = _mm_cvtpd_ps(frame);
  _mm_store_ss(out[0] + i, narrow);
  _mm_store_ss(out[1] + i, _mm_shuffle_ps(narrow, narrow, 1));
}

inline void StoreFrame(double* const* out, int32_t i, __m128d frame) {
  _mm_store_sd(out[0] + i, frame);
  _mm_storeh_pd(out[1] + i, frame);
}

// Both channels' noise generators in the 32-bit lanes 0 and 2, where the
// unsigned multiply takes its operands from.
class TNoiseLanes {
 public:
  explicit TNoiseLanes(const uint32_t* seeds)
      : FSeeds(_mm_set_epi32(0, static_cast<int32_t>(seeds[1]), 0, static_cast<int32_t>(seeds[0]))) {}

  // The frame with each channel's next offset added.
  __m128d AddTo(__m128d frame) {
    FSeeds = _mm_add_epi32(_mm_mul_epu32(FSeeds, _mm_set1_epi32(static_cast<int32_t>(kNoiseMultiplier))),
                           _mm_set1_epi32(static_cast<int32_t>(kNoiseIncrement)));
    const __m128d offsets = _mm_cvtepi32_pd(_mm_shuffle_epi32(FSeeds, _MM_SHUFFLE(3, 1, 2, 0)));
    return _mm_add_pd(frame, _mm_mul_pd(offsets, _mm_set1_pd(kNoiseScale)));
  }

  // The states in lanes 0 and 2, for a kernel that advances them itself.
  __m128i Seeds() const { return FSeeds; }
  void SetSeeds(__m128i seeds) { FSeeds = seeds; }

  void Store(uint32_t* seeds) const {
    seeds[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(FSeeds));
    seeds[1] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(FSeeds, _MM_SHUFFLE(3, 3, 3, 2))));
  }

 private:
  __m128i FSeeds;
};

// The generator's jumps of 1 to 8 steps, s -> A s + C, for kernels that make
// several frames' noise at once: entry j for j + 1 steps.
struct TNoiseJumps {
  static constexpr int kSteps = 8;
  alignas(32) uint32_t Multipliers[kSteps];
  alignas(32) uint32_t Increments[kSteps];
};

constexpr TNoiseJumps MakeNoiseJumps() {
  TNoiseJumps jumps{};
  for (int j = 0; j < TNoiseJumps::kSteps; ++j) {
    jumps.Increments[j] = NoiseJump(0, static_cast<uint32_t>(j + 1));
    jumps.Multipliers[j] = NoiseJump(1, static_cast<uint32_t>(j + 1)) - jumps.Increments[j];
  }
  return jumps;
}

constexpr TNoiseJumps kNoiseJumps = MakeNoiseJumps();

// The filters that have a frame in step t of a block of `frames`: those k
// with 0 <= t - d(k) < frames.
template <class TEngine>
unsigned BusyFilters(int32_t t, int32_t frames) {
  unsigned busy = 0;
  for (int32_t k = 0; k < kChainLength; ++k) {
    const int32_t frame = t - TEngine::Delay(k);
    if (frame >= 0 && frame < frames) busy |= 1u << k;
  }
  return busy;
}

// The busy filters of the filling's step t and the draining's step j of a
// block of at least the pipeline's depth: k with d(k) <= t, and k with
// d(k) > j.
template <class TEngine>
constexpr unsigned FillingFilters(int32_t t) {
  unsigned busy = 0;
  for (int32_t k = 0; k < kChainLength; ++k) busy |= TEngine::Delay(k) <= t ? 1u << k : 0u;
  return busy;
}

template <class TEngine>
constexpr unsigned DrainingFilters(int32_t j) {
  return ((1u << kChainLength) - 1u) & ~FillingFilters<TEngine>(j);
}

// Calls step(integral_constant<t>) for each t of the sequence, so that each
// call sees its step number, and so its busy filters, as a constant.
template <class TStep, int32_t... kSteps>
inline __attribute__((always_inline)) void EachStep(std::integer_sequence<int32_t, kSteps...>, TStep step) {
  (step(std::integral_constant<int32_t, kSteps>{}), ...);
}

template <class TEngine, typename TSample>
void RunChains(TChainLanes& lanes, const TSample* const* in, TSample* const* out, int32_t frames) {
  constexpr int32_t kDepth = TEngine::Delay(kChainLength - 1);
  TEngine engine(lanes);
  TNoiseLanes noise(lanes.Seeds);
  const __m128d gains = _mm_loadu_pd(lanes.Gains);

  // Inlined so that the engine's address never escapes and its numbers can
  // stay in registers.
  const auto partialStep = [&](int32_t t, unsigned busy) __attribute__((always_inline)) {
    const __m128d input = t < frames ? noise.AddTo(LoadFrame(in, t)) : _mm_setzero_pd();
    const __m128d output = engine.StepSome(input, busy);
    if (t >= kDepth) StoreFrame(out, t - kDepth, _mm_mul_pd(output, gains));
  };

  if (frames < kDepth) {
    for (int32_t t = 0; t < frames + kDepth; ++t) partialStep(t, BusyFilters<TEngine>(t, frames));
  } else {
    using TDepthSteps = std::make_integer_sequence<int32_t, kDepth>;
    EachStep(TDepthSteps{}, [&](auto t) __attribute__((always_inline)) {
      partialStep(t, FillingFilters<TEngine>(t));
    });
    int32_t t = kDepth;
    if constexpr (TEngine::kBatch > 1) {
      for (; t <= frames - TEngine::kBatch; t += TEngine::kBatch) engine.template StepBatch<kDepth>(in, out, t, noise);
    }
    for (; t < frames; ++t) {
      const __m128d output = engine.Step(noise.AddTo(LoadFrame(in, t)));
      StoreFrame(out, t - kDepth, _mm_mul_pd(output, gains));
    }
    EachStep(TDepthSteps{}, [&](auto j) __attribute__((always_inline)) {
      partialStep(frames + j, DrainingFilters<TEngine>(j));
    });
  }

  engine.Store(lanes);
  noise.Store(lanes.Seeds);
}

}  // namespace
}  // namespace korvast
