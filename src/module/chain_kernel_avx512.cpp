// The AVX-512 chain kernel (x86-64, compiled with -mavx512f -mavx512vl for
// this file alone): all seven filters of one channel in the lanes of one register,
// lane k for filter k, lane 7 idle. Each step shifts every filter's output
// one lane up into its successor's place and the new frame into lane 0.
#include <immintrin.h>

#include "module/chain_kernel_driver.h"
#include "module/chain_kernel_variants.h"

namespace korvast {
namespace {

constexpr __mmask8 kFilterLanes = (1u << kChainLength) - 1u;
constexpr int kLast = kChainLength - 1;

template <int32_t kSkewSteps>
class TAvx512Engine {
 public:
  static constexpr int32_t kSkew = kSkewSteps;

  explicit TAvx512Engine(const TChainLanes& lanes) {
    for (int c = 0; c < kChainChannels; ++c) {
      for (int i = 0; i < kCoefficientCount; ++i) {
        FCoefficients[c][i] = Gather([&](int k) { return lanes.Coefficients[k][i][c]; });
      }
      FZ1[c] = Gather([&](int k) { return lanes.States[k][0][c]; });
      FZ2[c] = Gather([&](int k) { return lanes.States[k][1][c]; });
      for (int s = 0; s < kSkew; ++s) FY[s][c] = _mm512_setzero_pd();
      // Lane 0 from the new frame's lane c, lanes 1 to 7 from the outputs.
      FShiftIn[c] = _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 8 + c);
    }
    FTakeLast = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 8 + kLast, kLast);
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

  __m128d Step(__m128d input) { return StepLanes<true>(input, kFilterLanes); }

  __m128d StepSome(__m128d input, unsigned busy) { return StepLanes<false>(input, static_cast<__mmask8>(busy)); }

 private:
  template <class TLane>
  static __m512d Gather(TLane lane) {
    return _mm512_set_pd(0.0, lane(6), lane(5), lane(4), lane(3), lane(2), lane(1), lane(0));
  }

  // The sample step of TIIRFilter::ProcessSample, operation for operation,
  // in the lanes of `moving`; the other lanes keep their states. Lane 7 has
  // zero coefficients and an output of zero, and nothing reads its states.
  template <bool kEveryFilter>
  __m128d StepLanes(__m128d input, __mmask8 moving) {
    const __m512d frame = _mm512_zextpd128_pd512(input);
#pragma GCC unroll 2
    for (int c = 0; c < kChainChannels; ++c) {
      const __m512d* k = FCoefficients[c];
      const __m512d x = _mm512_permutex2var_pd(FY[0][c], FShiftIn[c], frame);
      const __m512d y = _mm512_maskz_add_pd(kFilterLanes, _mm512_mul_pd(x, k[kB0]), FZ1[c]);
      const __m512d z1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(y, k[kA1]), FZ2[c]), _mm512_mul_pd(x, k[kB1]));
      const __m512d z2 = _mm512_add_pd(_mm512_mul_pd(y, k[kA2]), _mm512_mul_pd(x, k[kB2]));
      FZ1[c] = kEveryFilter ? z1 : _mm512_mask_mov_pd(FZ1[c], moving, z1);
      FZ2[c] = kEveryFilter ? z2 : _mm512_mask_mov_pd(FZ2[c], moving, z2);
#pragma GCC unroll 4
      for (int s = 0; s + 1 < kSkew; ++s) FY[s][c] = FY[s + 1][c];
      FY[kSkew - 1][c] = y;
    }
    const __m512d last = _mm512_permutex2var_pd(FY[kSkew - 1][0], FTakeLast, FY[kSkew - 1][1]);
    // A zero-masked extract: GCC 12's plain casts from 512 bits warn of an
    // undefined pass-through lane.
    return _mm256_castpd256_pd128(_mm512_maskz_extractf64x4_pd(0xF, last, 0));
  }

  __m512d FCoefficients[kChainChannels][kCoefficientCount];
  __m512d FZ1[kChainChannels];
  __m512d FZ2[kChainChannels];
  // FY[s]: the outputs of the step s + 1 steps before the next one... the
  // oldest first.
  __m512d FY[kSkew][kChainChannels];
  __m512i FShiftIn[kChainChannels];
  __m512i FTakeLast;
};

}  // namespace

const TChainKernel kChainKernelAvx512 = {"avx512", &RunChains<TAvx512Engine<2>, float>,
                                         &RunChains<TAvx512Engine<2>, double>};
const TChainKernel kChainKernelAvx512Skew1 = {"avx512s1", &RunChains<TAvx512Engine<1>, float>,
                                         &RunChains<TAvx512Engine<1>, double>};

}  // namespace korvast
