// The AVX2 chain kernel (x86-64, compiled with -mavx2 for this file alone):
// two neighbouring filters of both channels in the four lanes of one
// register, [filter 2j ch 0, ch 1, filter 2j+1 ch 0, ch 1], filters 0 to 5
// in three registers and filter 6 alone in a half. Each step moves every
// filter's output up by one half into its successor's place.
#include <immintrin.h>

#include "module/chain_kernel_driver.h"
#include "module/chain_kernel_variants.h"

namespace korvast {
namespace {

constexpr int kPairs = 3;
constexpr int kLast = kChainLength - 1;
constexpr int kBatchFrames = 8;

inline const __m128i* Vector(const uint32_t* lanes) { return reinterpret_cast<const __m128i*>(lanes); }

inline __m256d LoadFour(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
inline __m256d LoadFour(const double* p) { return _mm256_loadu_pd(p); }

class TAvx2Engine {
 public:
  static constexpr int32_t Delay(int32_t k) { return k; }
  static constexpr int32_t kBatch = kBatchFrames;

  explicit TAvx2Engine(const TChainLanes& lanes) {
    for (int j = 0; j < kPairs; ++j) {
      for (int i = 0; i < kCoefficientCount; ++i) {
        FPairCoefficients[j][i] = Pair(lanes.Coefficients[2 * j][i], lanes.Coefficients[2 * j + 1][i]);
      }
      FPairZ1[j] = Pair(lanes.States[2 * j][0], lanes.States[2 * j + 1][0]);
      FPairZ2[j] = Pair(lanes.States[2 * j][1], lanes.States[2 * j + 1][1]);
      FPairY[j] = _mm256_setzero_pd();
    }
    for (int i = 0; i < kCoefficientCount; ++i) FLastCoefficients[i] = _mm_load_pd(lanes.Coefficients[kLast][i]);
    FLastZ1 = _mm_load_pd(lanes.States[kLast][0]);
    FLastZ2 = _mm_load_pd(lanes.States[kLast][1]);
    FGains = _mm_loadu_pd(lanes.Gains);
  }

  void Store(TChainLanes& lanes) const {
    for (int j = 0; j < kPairs; ++j) {
      _mm_store_pd(lanes.States[2 * j][0], _mm256_castpd256_pd128(FPairZ1[j]));
      _mm_store_pd(lanes.States[2 * j + 1][0], _mm256_extractf128_pd(FPairZ1[j], 1));
      _mm_store_pd(lanes.States[2 * j][1], _mm256_castpd256_pd128(FPairZ2[j]));
      _mm_store_pd(lanes.States[2 * j + 1][1], _mm256_extractf128_pd(FPairZ2[j], 1));
    }
    _mm_store_pd(lanes.States[kLast][0], FLastZ1);
    _mm_store_pd(lanes.States[kLast][1], FLastZ2);
  }

  __m128d Step(__m128d input) {
    __m256d x[kPairs];
    __m128d lastX;
    Inputs(input, x, lastX);
#pragma GCC unroll 3
    for (int j = 0; j < kPairs; ++j) FPairY[j] = PairFilter(j, x[j], FPairZ1[j], FPairZ2[j]);
    return LastFilter(lastX, FLastZ1, FLastZ2);
  }

  // Steps t to t + 7 with every filter busy. The noise of the eight frames
  // is made four frames at a time, before the steps; the steps' registers
  // then hold nothing but the chain.
  template <int32_t kDepth, typename TSample>
  void StepBatch(const TSample* const* in, TSample* const* out, int32_t t, TNoiseLanes& noise) {
    __m128d frames[kBatchFrames];
    NoisyFrames(in, t, noise, frames);
#pragma GCC unroll 8
    for (int j = 0; j < kBatchFrames; ++j) StoreFrame(out, t + j - kDepth, _mm_mul_pd(Step(frames[j]), FGains));
  }

  __m128d StepSome(__m128d input, unsigned busy) {
    __m256d x[kPairs];
    __m128d lastX;
    Inputs(input, x, lastX);
    // A filter without a frame keeps its states. Its output goes only to a
    // successor that has no frame in the next step either.
#pragma GCC unroll 3
    for (int j = 0; j < kPairs; ++j) {
      __m256d z1 = FPairZ1[j], z2 = FPairZ2[j];
      FPairY[j] = PairFilter(j, x[j], z1, z2);
      const __m256d moving = BusyHalves((busy >> (2 * j)) & 3u);
      FPairZ1[j] = _mm256_blendv_pd(FPairZ1[j], z1, moving);
      FPairZ2[j] = _mm256_blendv_pd(FPairZ2[j], z2, moving);
    }
    if ((busy & (1u << kLast)) == 0) return _mm_setzero_pd();
    return LastFilter(lastX, FLastZ1, FLastZ2);
  }

 private:
  // Each filter's input of this step: its predecessor's output of the last
  // one, a half up.
  void Inputs(__m128d input, __m256d (&x)[kPairs], __m128d& lastX) const {
    x[0] = _mm256_insertf128_pd(_mm256_castpd128_pd256(input), _mm256_castpd256_pd128(FPairY[0]), 1);
    x[1] = _mm256_permute2f128_pd(FPairY[0], FPairY[1], 0x21);
    x[2] = _mm256_permute2f128_pd(FPairY[1], FPairY[2], 0x21);
    lastX = _mm256_extractf128_pd(FPairY[2], 1);
  }

  static __m256d Pair(const double* low, const double* high) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(low)), _mm_load_pd(high), 1);
  }

  // Frames t to t + 7 with the next eight noise offsets of each channel
  // added, channel 0 in the low lanes; the generators move on by eight.
  template <typename TSample>
  static void NoisyFrames(const TSample* const* in, int32_t t, TNoiseLanes& noise, __m128d* frames) {
    // Channel 0's seed in lanes 0 to 3, channel 1's in lanes 4 to 7.
    const __m256i start =
        _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(noise.Seeds()), _mm256_set_epi32(2, 2, 2, 2, 0, 0, 0, 0));
    const __m256d scale = _mm256_set1_pd(kNoiseScale);
    __m256i seeds;
    for (int half = 0; half < 2; ++half) {
      const __m256i multipliers = _mm256_broadcastsi128_si256(_mm_load_si128(Vector(kNoiseJumps.Multipliers + 4 * half)));
      const __m256i increments = _mm256_broadcastsi128_si256(_mm_load_si128(Vector(kNoiseJumps.Increments + 4 * half)));
      seeds = _mm256_add_epi32(_mm256_mullo_epi32(start, multipliers), increments);
      const int32_t first = t + 4 * half;
      const __m256d channel0 = _mm256_add_pd(
          LoadFour(in[0] + first), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(seeds)), scale));
      const __m256d channel1 = _mm256_add_pd(
          LoadFour(in[1] + first), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(seeds, 1)), scale));
      // Frames 0 and 2 of the four, then frames 1 and 3.
      const __m256d even = _mm256_unpacklo_pd(channel0, channel1);
      const __m256d odd = _mm256_unpackhi_pd(channel0, channel1);
      frames[4 * half] = _mm256_castpd256_pd128(even);
      frames[4 * half + 1] = _mm256_castpd256_pd128(odd);
      frames[4 * half + 2] = _mm256_extractf128_pd(even, 1);
      frames[4 * half + 3] = _mm256_extractf128_pd(odd, 1);
    }
    // The states after eight steps, back in lanes 0 and 2.
    noise.SetSeeds(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(seeds, _mm256_set_epi32(0, 0, 0, 0, 0, 7, 0, 3))));
  }

  // All lanes set in the halves whose filters move (bit 0 low, bit 1 high).
  static __m256d BusyHalves(unsigned halves) {
    const __m256i lanes = _mm256_set_epi64x(2, 2, 1, 1);
    const __m256i set = _mm256_and_si256(lanes, _mm256_set1_epi64x(static_cast<long long>(halves)));
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(set, lanes));
  }

  // The sample step of TIIRFilter::ProcessSample, operation for operation.
  __m256d PairFilter(int j, __m256d x, __m256d& z1, __m256d& z2) const {
    const __m256d* c = FPairCoefficients[j];
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(x, c[kB0]), z1);
    z1 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(y, c[kA1]), z2), _mm256_mul_pd(x, c[kB1]));
    z2 = _mm256_add_pd(_mm256_mul_pd(y, c[kA2]), _mm256_mul_pd(x, c[kB2]));
    return y;
  }

  __m128d LastFilter(__m128d x, __m128d& z1, __m128d& z2) const {
    const __m128d* c = FLastCoefficients;
    const __m128d y = _mm_add_pd(_mm_mul_pd(x, c[kB0]), z1);
    z1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(y, c[kA1]), z2), _mm_mul_pd(x, c[kB1]));
    z2 = _mm_add_pd(_mm_mul_pd(y, c[kA2]), _mm_mul_pd(x, c[kB2]));
    return y;
  }

  __m256d FPairCoefficients[kPairs][kCoefficientCount];
  __m256d FPairZ1[kPairs];
  __m256d FPairZ2[kPairs];
  // The outputs of the previous step: the next step's inputs, one half up.
  __m256d FPairY[kPairs];
  __m128d FLastCoefficients[kCoefficientCount];
  __m128d FLastZ1;
  __m128d FLastZ2;
  __m128d FGains;
};

}  // namespace

const TChainKernel kChainKernelAvx2 = {"avx2", &RunChains<TAvx2Engine, float>, &RunChains<TAvx2Engine, double>};

}  // namespace korvast
