// The AVX-512 chain kernel (x86-64, compiled with -mavx512f -mavx512vl for
// this file alone): all seven filters of one channel in the lanes of one
// register, lane k for filter k, lane 7 idle. Each step moves every filter's
// output one lane up into its successor's place and a frame into lane 0.
// Lane moves are slow, so a filter takes what its predecessor finished two
// steps before (skew 2). In the middle of a block it reads, adds noise to
// and writes eight frames at a time.
#include <immintrin.h>

#include "module/chain_kernel_driver.h"
#include "module/chain_kernel_variants.h"

namespace korvast {
namespace {

constexpr __mmask8 kFilterLanes = (1u << kChainLength) - 1u;
constexpr int kLast = kChainLength - 1;
constexpr int kBatchFrames = 8;

inline const __m256i* Vector(const uint32_t* lanes) { return reinterpret_cast<const __m256i*>(lanes); }

inline __m512d LoadEight(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
inline __m512d LoadEight(const double* p) { return _mm512_loadu_pd(p); }
inline void StoreEight(float* p, __m512d v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
inline void StoreEight(double* p, __m512d v) { _mm512_storeu_pd(p, v); }

class TAvx512Engine {
 public:
  static constexpr int32_t kSkew = 2;
  static constexpr int32_t Delay(int32_t k) { return kSkew * k; }
  static constexpr int32_t kBatch = kBatchFrames;

  explicit TAvx512Engine(const TChainLanes& lanes) {
    for (int c = 0; c < kChainChannels; ++c) {
      for (int i = 0; i < kCoefficientCount; ++i) {
        FCoefficients[c][i] = Gather([&](int k) { return lanes.Coefficients[k][i][c]; });
      }
      FZ1[c] = Gather([&](int k) { return lanes.States[k][0][c]; });
      FZ2[c] = Gather([&](int k) { return lanes.States[k][1][c]; });
      for (int s = 0; s < kSkew; ++s) FY[s][c] = _mm512_setzero_pd();
      FGains[c] = _mm512_set1_pd(lanes.Gains[c]);
    }
  }

  void Store(TChainLanes& lanes) const {
    for (int c = 0; c < kChainChannels; ++c) {
      alignas(64) double z1[8], z2[8];
      _mm512_store_pd(z1, FZ1[c]);
      _mm512_store_pd(z2, FZ2[c]);
      for (int k = 0; k < kChainLength; ++k) {
        lanes.States[k][0][c] = z1[k];
        lanes.States[k][1][c] = z2[k];
      }
    }
  }

  __m128d Step(__m128d input) { return StepFrame<true>(input, kFilterLanes); }

  __m128d StepSome(__m128d input, unsigned busy) { return StepFrame<false>(input, static_cast<__mmask8>(busy)); }

  // Steps t to t + 7 with every filter busy: frames t to t + 7 in, frames
  // t - kDepth to t - kDepth + 7 out.
  template <int32_t kDepth, typename TSample>
  void StepBatch(const TSample* const* in, TSample* const* out, int32_t t, TNoiseLanes& noise) {
    __m512d frames[kChainChannels];
    NoisyFrames(in, t, noise, frames);
    // Each step shifts filter 6's output into lane 7 of its channel's
    // collection.
    const __m512i collect = _mm512_set_epi64(8 + kLast, 7, 6, 5, 4, 3, 2, 1);
    __m512d outputs[kChainChannels] = {_mm512_setzero_pd(), _mm512_setzero_pd()};
#pragma GCC unroll 8
    for (int j = 0; j < kBatchFrames; ++j) {
      const __m512i takeFrame = _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 8 + j);
      StepLanes<true>(frames[0], frames[1], kFilterLanes, takeFrame, takeFrame);
      for (int c = 0; c < kChainChannels; ++c) {
        outputs[c] = _mm512_permutex2var_pd(outputs[c], collect, FY[kSkew - 1][c]);
      }
    }
    for (int c = 0; c < kChainChannels; ++c) StoreEight(out[c] + t - kDepth, _mm512_mul_pd(outputs[c], FGains[c]));
  }

 private:
  template <class TLane>
  static __m512d Gather(TLane lane) {
    return _mm512_set_pd(0.0, lane(6), lane(5), lane(4), lane(3), lane(2), lane(1), lane(0));
  }

  // Frames t to t + 7 of each channel with the next eight noise offsets
  // added; the generators move on by eight.
  template <typename TSample>
  static void NoisyFrames(const TSample* const* in, int32_t t, TNoiseLanes& noise, __m512d* frames) {
    const __m512i spread = _mm512_set_epi32(2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m512i start = _mm512_permutexvar_epi32(spread, _mm512_zextsi128_si512(noise.Seeds()));
    const __m512i multipliers = _mm512_broadcast_i64x4(_mm256_load_si256(Vector(kNoiseJumps.Multipliers)));
    const __m512i increments = _mm512_broadcast_i64x4(_mm256_load_si256(Vector(kNoiseJumps.Increments)));
    const __m512i seeds = _mm512_add_epi32(_mm512_mullo_epi32(start, multipliers), increments);
    const __m512d scale = _mm512_set1_pd(kNoiseScale);
    const __m256i channelSeeds[kChainChannels] = {_mm512_castsi512_si256(seeds), _mm512_extracti64x4_epi64(seeds, 1)};
    for (int c = 0; c < kChainChannels; ++c) {
      frames[c] = _mm512_add_pd(LoadEight(in[c] + t), _mm512_mul_pd(_mm512_cvtepi32_pd(channelSeeds[c]), scale));
    }
    const __m512i last = _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 7);
    noise.SetSeeds(_mm512_castsi512_si128(_mm512_permutexvar_epi32(last, seeds)));
  }

  // A step on one frame, channel c's sample from its lane c.
  template <bool kEveryFilter>
  __m128d StepFrame(__m128d input, __mmask8 moving) {
    const __m512d frame = _mm512_zextpd128_pd512(input);
    StepLanes<kEveryFilter>(frame, frame, moving, _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 8),
                            _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 9));
    return LastOutputs();
  }

  // The sample step of TIIRFilter::ProcessSample, operation for operation,
  // in the lanes of `moving`; the other lanes keep their states. Lane 0 of
  // channel c's input comes from `frames[c]` as `shiftIn[c]` picks it. Lane
  // 7 has zero coefficients and an output of zero, and nothing reads its
  // states.
  template <bool kEveryFilter>
  void StepLanes(__m512d frames0, __m512d frames1, __mmask8 moving, __m512i shiftIn0, __m512i shiftIn1) {
    const __m512d frames[kChainChannels] = {frames0, frames1};
    const __m512i shiftIn[kChainChannels] = {shiftIn0, shiftIn1};
#pragma GCC unroll 2
    for (int c = 0; c < kChainChannels; ++c) {
      const __m512d* k = FCoefficients[c];
      const __m512d x = _mm512_permutex2var_pd(FY[0][c], shiftIn[c], frames[c]);
      const __m512d y = _mm512_maskz_add_pd(kFilterLanes, _mm512_mul_pd(x, k[kB0]), FZ1[c]);
      const __m512d z1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(y, k[kA1]), FZ2[c]), _mm512_mul_pd(x, k[kB1]));
      const __m512d z2 = _mm512_add_pd(_mm512_mul_pd(y, k[kA2]), _mm512_mul_pd(x, k[kB2]));
      FZ1[c] = kEveryFilter ? z1 : _mm512_mask_mov_pd(FZ1[c], moving, z1);
      FZ2[c] = kEveryFilter ? z2 : _mm512_mask_mov_pd(FZ2[c], moving, z2);
#pragma GCC unroll 4
      for (int s = 0; s + 1 < kSkew; ++s) FY[s][c] = FY[s + 1][c];
      FY[kSkew - 1][c] = y;
    }
  }

  // Filter 6's outputs of the last step, channel 0 in the low lane.
  __m128d LastOutputs() const {
    const __m512i takeLast = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 8 + kLast, kLast);
    const __m512d last = _mm512_permutex2var_pd(FY[kSkew - 1][0], takeLast, FY[kSkew - 1][1]);
    return _mm512_castpd512_pd128(last);
  }

  __m512d FCoefficients[kChainChannels][kCoefficientCount];
  __m512d FZ1[kChainChannels];
  __m512d FZ2[kChainChannels];
  // FY[s]: the outputs of the step kSkew - s steps back; FY[0] the next
  // step's inputs.
  __m512d FY[kSkew][kChainChannels];
  __m512d FGains[kChainChannels];
};

}  // namespace

const TChainKernel kChainKernelAvx512 = {"avx512", &RunChains<TAvx512Engine, float>,
                                         &RunChains<TAvx512Engine, double>};

}  // namespace korvast
